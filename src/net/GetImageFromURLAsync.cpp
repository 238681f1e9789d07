#include "net/GetImageFromURLAsync.h"

#include "net/DetachedThread.h"
#include "net/HTTPThread.h"
#include "net/HttpClient.h"
#include "util/Thumbnail.h"
#include "util/UiThread.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Thumbnails come from addresses that any web page can name: a body or a picture beyond these
// bounds is refused before it is held or decoded.
constexpr qsizetype MaxThumbnailBytes = 32 * 1024 * 1024;
constexpr int MaxThumbnailSide = 8192;

// The placeholder picture some services answer with comes out at exactly this size once stored.
constexpr qint64 PlaceholderFileSize = 787;

bool DecodePicture(const QByteArray& data, QImage& picture)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxThumbnailSide || size.height() > MaxThumbnailSide))
        return false;
    return reader.read(&picture) && !picture.isNull();
}

bool SavePicture(const QImage& picture, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, QFileInfo(fileName).suffix().toLower().toLatin1());
    if (!writer.write(picture)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}

bool TGetImgThread::StartGetImg(int _dID, const QString& _imgURL, const QString& _imgID, const QString& _imgDestFolder,
    const QString& _ProxyXMLStr, TOnDownloadImgEnd _OnDownloadImgEnd)
{
    dID = _dID;
    imgURL = _imgURL;
    imgID = _imgID;
    imgDestFolder = _imgDestFolder;
    ProxyXMLStr = _ProxyXMLStr;
    OnDownloadImgEnd = std::move(_OnDownloadImgEnd);
    // built here, on the starting thread, so that workers only ever read it
    BrowserIdentity();
    if (StartDetachedThread([this] {
            Execute();
            delete this;
        }))
        return true;
    delete this;
    return false;
}

void TGetImgThread::Execute()
{
    const QString idText = "<id>" + QString::number(dID) + "</id>";
    const QString errorText = "<state>error</state>" + idText;
    ResInfoStr.clear();

    QByteArray body;
    {
        THttpClient client(ProxyXMLStr);
        const THttpClient::TBodySink sink = [&body](const char* data, size_t size) {
            if (body.size() + qsizetype(size) > MaxThumbnailBytes)
                return false;
            body.append(data, qsizetype(size));
            return true;
        };
        QString reason;
        // what a failed attempt received is incomplete and must not reach the decoder
        if (!client.Perform(imgURL, sink, reason)) {
            body.clear();
            ResInfoStr = errorText;
            if (imgURL.startsWith("https://")) {
                imgURL.remove(4, 1);
                if (!client.Perform(imgURL, sink, reason)) {
                    body.clear();
                    ResInfoStr = errorText;
                }
            }
        }
    }

    const QString fileName = imgDestFolder + imgID;
    if (body.size() > 100) {
        QImage picture;
        if (DecodePicture(body, picture)) {
            NormalizeThumbnail(picture);
            if (!SavePicture(picture, fileName))
                ResInfoStr = errorText;
            else if (QFileInfo(fileName).size() == PlaceholderFileSize) {
                ResInfoStr = "<state>error787</state>" + idText;
                QFile::remove(fileName);
            }
        } else {
            ResInfoStr = errorText;
        }
    }
    // Only a picture counts: an empty imgID or a folder of that name must not pass for one.
    if (QFileInfo(fileName).isFile())
        ResInfoStr = "<state>success</state>" + idText + "<filename>" + fileName + "</filename>";

    RunOnUiThread([this] {
        // released here, on the thread that made it
        TOnDownloadImgEnd handler = std::move(OnDownloadImgEnd);
        try {
            if (handler)
                handler(ResInfoStr);
        } catch (...) {
            // a failing handler must not take the worker down with it
        }
    });
}
