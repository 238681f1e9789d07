#pragma once

#include <QString>
#include <QStringList>

enum TLanguageSection {
    lsMainMenu = 0,
    lsMainForm = 1,
    lsMessages = 2,
    lsOptionsForm = 3,
    lsOtherForms = 4,
};
using TLanguageSections = TLanguageSection;

// The texts of one language file, by section and five-digit ID.
class TLanguage {
public:
    // True when all five sections were found. A section that is missing keeps what it held.
    bool LoadLanguage(const QString& FileName);
    // The text of the ID, or the empty string.
    QString Get(TLanguageSection tmpLanguageSection, const QString& idStr) const;

    QStringList SLMainMenu;
    QStringList SLMainForm;
    QStringList SLMessages;
    QStringList SLOptionsForm;
    QStringList SLOtherForms;
};

// Language files are looked for in "Languages/" beside the executable, then in the installed
// data folder. The path of name + ".lng" in the first folder that has it; the path beside the
// executable when none has it.
QString LanguageFileName(const QString& name);
// The base names of every language file found, sorted, each once.
QStringList LanguageNames();
