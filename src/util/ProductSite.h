#pragma once

#include <QString>

// The address of a page on the product web site: path is "/help/", "/contact/" and the like, or
// empty for the site's root. CLIPWELL_SITE, when set, replaces the site (tests point it at a
// local server), so no part of the program names the host but this one.
QString ProductSiteUrl(const QString& path = QString());
// Opens that page through the desktop.
void OpenProductSitePage(const QString& path = QString());
