#pragma once

#include "i18n/Language.h"
#include "settings/ProgramOptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace test {

// The program's English texts and an owner window for the secondary windows under test.
class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Language.LoadLanguage(QStringLiteral(CLIPWELL_SOURCE_DIR "/Languages/English.lng")));
        Owner.setGeometry(40, 30, 900, 632);
    }

    QString Text(TLanguageSection section, int id) const { return Language.Get(section, QString::number(id)); }

    // What a user's pick in the list does: the line shows and the box reports the choice.
    static void Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    static void Press(QWidget* window, QDialogButtonBox::StandardButton which)
    {
        auto* buttons = window->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(which)->click();
    }

    TLanguage Language;
    QWidget Owner;
};

}
