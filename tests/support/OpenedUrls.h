#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace test {

// Stands in for the desktop: install it with QDesktopServices::setUrlHandler(scheme, &opened,
// "Open") and it records what would have been opened.
class TOpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;

public slots:
    void Open(const QUrl& url) { Urls << url; }
};

}
