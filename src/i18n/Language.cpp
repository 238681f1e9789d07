#include "i18n/Language.h"

#include "util/ProgramDataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Blanks and control characters, as the language files have always been trimmed.
QString TrimLine(const QString& line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line.at(first).unicode() <= ' ')
        ++first;
    while (last > first && line.at(last - 1).unicode() <= ' ')
        --last;
    return line.mid(first, last - first);
}

// Without a byte-order mark the file is taken as UTF-8, the system's text encoding here.
QString DecodeLanguageFile(const QByteArray& bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

// Lines end in CR LF, LF or CR. Split by characters, not by a regular expression, which finds no
// match at all in text that is not valid UTF-16: one lone surrogate would make the file one line.
QStringList SplitLines(QString content)
{
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return content.split(QLatin1Char('\n'));
}

// Drops empty lines and comment lines and cuts a comment off the end of a line. The part in
// front of a trailing comment is not trimmed again, so the blanks before "//" stay.
QStringList PrepareLanguageLines(const QStringList& lines)
{
    QStringList prepared;
    for (const QString& rawLine : lines) {
        const QString line = TrimLine(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        const qsizetype comment = line.indexOf(QLatin1String("//"));
        prepared.append(comment > 0 ? line.left(comment) : line);
    }
    return prepared;
}

QString JoinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + LineEnd;
    return text;
}

bool LoadLanguageSection(const QString& text, const QString& name, QStringList& table)
{
    const QString openingTag = '<' + name + '>' + LineEnd;
    const qsizetype opening = text.indexOf(openingTag);
    if (opening < 0)
        return false;
    const qsizetype contentStart = opening + openingTag.size();
    const qsizetype closing = text.indexOf(QLatin1String("</") + name + '>');
    if (closing <= contentStart)
        return false;
    QStringList lines = text.mid(contentStart, closing - contentStart).split(LineEnd);
    if (lines.last().isEmpty())
        lines.removeLast();
    table = lines;
    return true;
}

QStringList LanguageFolders()
{
    return ProgramDataFolders(QCoreApplication::applicationDirPath() + '/', QStringLiteral("Languages"));
}

const QString LanguageExtension = QStringLiteral(".lng");

}

bool TLanguage::LoadLanguage(const QString& FileName)
{
    QFile file(FileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QString text = JoinLines(PrepareLanguageLines(SplitLines(DecodeLanguageFile(file.readAll()))));

    // Every section is attempted, so a file that lacks one still brings the others.
    bool allFound = true;
    allFound &= LoadLanguageSection(text, QStringLiteral("MainMenu"), SLMainMenu);
    allFound &= LoadLanguageSection(text, QStringLiteral("MainForm"), SLMainForm);
    allFound &= LoadLanguageSection(text, QStringLiteral("Messages"), SLMessages);
    allFound &= LoadLanguageSection(text, QStringLiteral("OptionsForm"), SLOptionsForm);
    allFound &= LoadLanguageSection(text, QStringLiteral("OtherForms"), SLOtherForms);
    return allFound;
}

QString TLanguage::Get(TLanguageSection tmpLanguageSection, const QString& idStr) const
{
    const QStringList* table = nullptr;
    switch (tmpLanguageSection) {
    case lsMainMenu:
        table = &SLMainMenu;
        break;
    case lsMainForm:
        table = &SLMainForm;
        break;
    case lsMessages:
        table = &SLMessages;
        break;
    case lsOptionsForm:
        table = &SLOptionsForm;
        break;
    case lsOtherForms:
        table = &SLOtherForms;
        break;
    }
    if (!table)
        return QString();
    const QString key = idStr + '=';
    for (const QString& line : *table) {
        if (const qsizetype found = line.indexOf(key); found >= 0)
            return line.mid(found + key.size());
    }
    return QString();
}

QString LanguageFileName(const QString& name)
{
    const QStringList folders = LanguageFolders();
    for (const QString& folder : folders) {
        const QString fileName = folder + name + LanguageExtension;
        if (QFileInfo::exists(fileName))
            return fileName;
    }
    return folders.first() + name + LanguageExtension;
}

QStringList LanguageNames()
{
    QStringList names;
    for (const QString& folder : LanguageFolders()) {
        const QFileInfoList files = QDir(folder).entryInfoList(
            { '*' + LanguageExtension }, QDir::Files | QDir::Readable | QDir::CaseSensitive);
        for (const QFileInfo& file : files) {
            if (!names.contains(file.completeBaseName()))
                names.append(file.completeBaseName());
        }
    }
    names.sort();
    return names;
}
