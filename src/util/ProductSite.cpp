/*
 * Builds addresses on the product site from a root that an environment variable can replace, and
 * opens them through the desktop.
 */
#include "util/ProductSite.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtGlobal>

namespace {

const char* const ProductSite = "https://clipwell.app";

QString SiteRoot()
{
    QString site = qEnvironmentVariable("CLIPWELL_SITE");
    if (site.isEmpty())
        site = QLatin1String(ProductSite);
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

}

QString ProductSiteUrl(const QString& path)
{
    // The root has no trailing '/', so "help/" and "/help/" give the same address, and an empty
    // path gives the root plus "/".
    if (path.startsWith(QLatin1Char('/')))
        return SiteRoot() + path;
    return SiteRoot() + QLatin1Char('/') + path;
}

void OpenProductSitePage(const QString& path) { QDesktopServices::openUrl(QUrl(ProductSiteUrl(path))); }
