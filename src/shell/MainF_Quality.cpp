#include "shell/MainF.h"

#include "i18n/Language.h"
#include "model/DownloadFileData.h"
#include "settings/ProgramOptions.h"
#include "sites/URL.h"

#include <QComboBox>

void TMainForm::FillQualityBox(const TDownloadFileData& item)
{
    QualityComboBox->clear();
    QualityComboBoxFormatList = QualityLines(item.FormatsList, item.URLStruct ? item.URLStruct->Host : item.URL);
    // the lines double "&" for the captions that take one as a mnemonic; a box shows its text as it is
    for (const TQualityLine& line : QualityComboBoxFormatList)
        QualityComboBox->addItem(QString(line.Text).replace(QLatin1String("&&"), QLatin1String("&")));

    const int index = ChooseDefaultQuality(QualityComboBoxFormatList, *Options);
    // with nothing chosen automatically, the first line is what GO records as the user's choice
    if (index < 0) {
        QualityComboBox->setCurrentIndex(QualityComboBox->count() > 0 ? 0 : -1);
        AutoSelectITag = 0;
        AutoSelectFormatID.clear();
    } else {
        QualityComboBox->setCurrentIndex(index);
        AutoSelectITag = QualityComboBoxFormatList[index].Tag;
        AutoSelectFormatID = QualityComboBoxFormatList[index].FormatID;
    }
    QualityComboBox->setEnabled(QualityComboBox->count() > 0);
}

void TMainForm::FillSubtitleBox(const TDownloadFileData& item)
{
    const TSubtitleChoices choices
        = ::FillSubtitleBox(item.SubtitleList, *Options, Language->Get(lsMainForm, QStringLiteral("10130")));
    SubTitleComboBox->clear();
    SubTitleComboBox->addItems(choices.Items);
    SubTitleComboBox->setEnabled(true);
    SubTitleComboBox->setCurrentIndex(choices.Selected);
    SubTitleComboBoxTag = choices.Selected;
}

TChosenQuality TMainForm::ReadChosenQuality()
{
    QStringList subtitleItems;
    for (int i = 0; i < SubTitleComboBox->count(); ++i)
        subtitleItems.append(SubTitleComboBox->itemText(i));
    return ::ReadChosenQuality(QualityComboBoxFormatList, QualityComboBox->currentIndex(), AutoSelectITag,
        AutoSelectFormatID, SubTitleComboBox->currentIndex(), SubTitleComboBoxTag, subtitleItems, *Options);
}

// The quality row's layout closes the gap of a hidden control, so the subtitle box only follows
// its option here.
void TMainForm::UpdateSomeControls() { SubTitleComboBox->setVisible(Options->GetSubtitle); }
