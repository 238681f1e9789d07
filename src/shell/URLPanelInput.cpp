/*
 * Filters what reaches the URL panel. Clipboard text is cut to MaxClipboardChars, and a drop
 * yields its single non-local URL or its trimmed text, but only when IsSupportedURL accepts it.
 */
#include "shell/URLPanelInput.h"

#include "sites/SiteRules.h"

#include <QMimeData>
#include <QUrl>

QString ClippedClipboardText(const QString& text) { return text.left(MaxClipboardChars); }

QString DroppedAddress(const QMimeData& data)
{
    QString address;
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        // a file manager's drag says file:// here, whatever its text says
        if (urls.size() != 1 || urls.first().isLocalFile())
            return QString();
        address = urls.first().toString();
    } else if (data.hasText()) {
        address = data.text().trimmed();
    }
    return IsSupportedURL(address) ? address : QString();
}
