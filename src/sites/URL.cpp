#include "sites/URL.h"

TURL::TURL(const QString& _OriginURL)
    : OriginURL(_OriginURL.trimmed())
{
    Parse();
}

void TURL::SetFileName(const QString& value)
{
    FFileName = value;
    FileNameLC = value.toLower();
}

void TURL::Parse() { }

QString TURL::GetURLFromStruct() const { return Protocol + QLatin1String("://") + Host + URI; }

QString TURL::GetUTF8EncodedURLFromStruct() const { return QString(); }

QString TURL::GetParamValue(const QString&) const { return QString(); }

bool TURL::DeleteParamFromURI(const QString&) { return false; }

QString PercentDecode(const QString& text) { return text; }

QString PercentEncodeUTF8(const QString& text) { return text; }
