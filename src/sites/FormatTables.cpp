#include "sites/FormatTables.h"

QString GetITagLabel(int) { return QString(); }

QString GetITagContainer(int) { return QString(); }

QString GetITagKind(int) { return QStringLiteral("v"); }

QString NormalizeCodecName(const QString&, const QString&, int) { return QString(); }

QString PadFormatColumn(const QString& text, int) { return text; }
