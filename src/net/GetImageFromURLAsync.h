#pragma once

#include <QString>
#include <functional>

// Fetches one thumbnail on a thread of its own, fits it to the list's picture size, stores it as
// imgDestFolder + imgID and reports a tagged result text on the UI thread. Create it with new and
// call StartGetImg once; it frees itself after its handler has run.
class TGetImgThread {
public:
    using TOnDownloadImgEnd = std::function<void(const QString& resultText)>;

    TGetImgThread() = default;
    TGetImgThread(const TGetImgThread&) = delete;
    TGetImgThread& operator=(const TGetImgThread&) = delete;

    // False only when no thread could be started (the worker is then gone and never reports).
    bool StartGetImg(int _dID, const QString& _imgURL, const QString& _imgID, const QString& _imgDestFolder,
        const QString& _ProxyXMLStr, TOnDownloadImgEnd _OnDownloadImgEnd);

private:
    ~TGetImgThread() = default;
    void Execute();

    int dID = 0;
    TOnDownloadImgEnd OnDownloadImgEnd;
    QString ResInfoStr;
    QString imgURL;
    QString imgID;
    QString imgDestFolder;
    QString ProxyXMLStr;
};
