/*
 * Checks that ProductSiteUrl joins the site from CLIPWELL_SITE, or the default site when it is
 * unset or empty, with a path so that exactly one slash separates them.
 */
#include "util/ProductSite.h"

#include "util/HomeSandbox.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ProductSite, JoinsSiteAndPathWithExactlyOneSlash)
{
    const struct {
        std::optional<QByteArray> site;
        const char* path;
        const char* expected;
    } cases[] = {
        { std::nullopt, "", "https://clipwell.app/" },
        { std::nullopt, "/help/", "https://clipwell.app/help/" },
        { std::nullopt, "/social/facebook/", "https://clipwell.app/social/facebook/" },
        { QByteArray(), "/contact/", "https://clipwell.app/contact/" },
        { QByteArray("http://127.0.0.1:8080"), "/help/", "http://127.0.0.1:8080/help/" },
        { QByteArray("http://127.0.0.1:8080/"), "/help/", "http://127.0.0.1:8080/help/" },
        { QByteArray("http://127.0.0.1:8080//"), "", "http://127.0.0.1:8080/" },
        { QByteArray("http://127.0.0.1:8080/site/"), "contact/", "http://127.0.0.1:8080/site/contact/" },
    };
    // Each case gets its own sandbox; the cases show that doubled trailing slashes on the site
    // collapse and a path without a leading slash gains one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.site.value_or("(unset)").constData()) + " + " + c.path);
        test::THomeSandbox sandbox;
        sandbox.SetVariable("CLIPWELL_SITE", c.site);
        EXPECT_EQ(ProductSiteUrl(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected));
    }
}

}
