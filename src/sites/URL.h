#pragma once

#include <QString>

// One address split into its parts. Parsing never fails: a text that is not an address leaves
// isDownloadURL false, and the fields hold what parsing had reached.
class TURL {
public:
    explicit TURL(const QString& _OriginURL);

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& value);

    // Protocol + "://" + Host + URI
    QString GetURLFromStruct() const;
    // As GetURLFromStruct, with URI encoded as UTF-8 form data but its slashes kept.
    QString GetUTF8EncodedURLFromStruct() const;
    // The value of a query parameter exactly as written in URI ("&name=" preferred over "?name="),
    // empty when absent.
    QString GetParamValue(const QString& paramName) const;
    // Removes one query parameter from URI; false and URI unchanged when it is absent.
    bool DeleteParamFromURI(const QString& paramName);

    QString Host; // as written, may begin with "www."
    QString HostName; // Host without a leading "www."
    int Port = 0;
    QString Protocol; // "ftp", "http", "https" or empty
    QString User;
    QString Password;
    bool HaveUserName = false;
    QString URI; // path and query from the first "/" after the host, without the fragment
    QString REFERER;
    QString OriginURL; // the trimmed input, with "<protocol>://" in front when it had no scheme
    bool isDownloadURL = false;
    bool isProxyURL = false;
    QString FileNameLC; // written only by SetFileName

private:
    void Parse();

    QString FFileName;
};

// "%xx" escapes become the character with that code (0 to 255, no UTF-8 decoding); a "%" that is
// not followed by hexadecimal digits stays. "+" stays "+".
QString PercentDecode(const QString& text);
// UTF-8 form encoding: letters, digits and *@._-$!'() kept, blank as "+", the rest as "%xx".
QString PercentEncodeUTF8(const QString& text);
