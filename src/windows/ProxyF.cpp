#include "windows/ProxyF.h"

#include "i18n/Language.h"
#include "settings/ProgramOptions.h"
#include "windows/CenterOnOwnerForm.h"
#include "windows/ProxyAddress.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int PortEditWidth = 80;
constexpr int ServerEditWidth = 200;

QString OtherFormsText(const TLanguage& language, int id) { return language.Get(lsOtherForms, QString::number(id)); }

// A paste comes from the clipboard, or on X11 from the selection with the middle button.
bool IsPastedText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text(QClipboard::Clipboard).trimmed() == trimmed)
        return true;
    return clipboard->supportsSelection() && clipboard->text(QClipboard::Selection).trimmed() == trimmed;
}

}

TProxyForm::TProxyForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("ProxyForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    TypeComboBox = new QComboBox(this);
    TypeComboBox->setObjectName(QStringLiteral("TypeComboBox"));
    TypeComboBox->addItems(
        { QStringLiteral("HTTP(s) Web proxy"), QStringLiteral("Socks4 proxy"), QStringLiteral("Socks5 proxy") });
    ServerEdit = new QLineEdit(this);
    ServerEdit->setObjectName(QStringLiteral("ServerEdit"));
    ServerEdit->setMinimumWidth(ServerEditWidth);
    PortEdit = new QLineEdit(this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    PortEdit->setFixedWidth(PortEditWidth);
    UserEdit = new QLineEdit(this);
    UserEdit->setObjectName(QStringLiteral("UserEdit"));
    PassEdit = new QLineEdit(this);
    PassEdit->setObjectName(QStringLiteral("PassEdit"));
    // the hint shows unmasked, what is typed does not
    PassEdit->setEchoMode(QLineEdit::Password);

    auto* fields = new QGridLayout;
    fields->addWidget(TypeComboBox, 0, 0, 1, 2);
    fields->addWidget(ServerEdit, 1, 0);
    fields->addWidget(PortEdit, 1, 1);
    auto* credentials = new QHBoxLayout;
    credentials->addWidget(UserEdit);
    credentials->addWidget(PassEdit);
    fields->addLayout(credentials, 2, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TProxyForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TProxyForm::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ServerEdit, &QLineEdit::textEdited, this, &TProxyForm::ServerEditChange);
    for (QLineEdit* field : { ServerEdit, PortEdit, UserEdit, PassEdit })
        connect(field, &QLineEdit::editingFinished, this, [field] { ServerEditExit(field); });
}

void TProxyForm::LoadProxySettings(const TLanguage& _Language, TMyProgramOptions& _MyProgramOptions)
{
    Language = &_Language;
    MyProgramOptions = &_MyProgramOptions;
    RefreshLanguage();
    // a stored plain HTTP proxy (kind 0) has no line of its own and shows none
    TypeComboBox->setCurrentIndex(int(MyProgramOptions->ProxyType) - 1);
    ServerEdit->setText(MyProgramOptions->ProxyServer);
    PortEdit->setText(MyProgramOptions->ProxyPort != 0 ? QString::number(MyProgramOptions->ProxyPort) : QString());
    UserEdit->setText(MyProgramOptions->ProxyUser);
    PassEdit->setText(MyProgramOptions->ProxyPass);
}

void TProxyForm::ShowProxySettings(const TLanguage& _Language, TMyProgramOptions& _MyProgramOptions)
{
    LoadProxySettings(_Language, _MyProgramOptions);
    exec();
}

void TProxyForm::RefreshLanguage()
{
    setWindowTitle(OtherFormsText(*Language, 15110));
    const struct {
        QLineEdit* field;
        int hint;
    } hints[] = { { ServerEdit, 15111 }, { PortEdit, 15112 }, { UserEdit, 15113 }, { PassEdit, 15114 } };
    for (const auto& [field, id] : hints) {
        const QString hint = OtherFormsText(*Language, id);
        field->setPlaceholderText(hint);
        // the hint is gone once the field holds text; its name stays for the pointer and screen readers
        field->setToolTip(hint);
        field->setAccessibleName(hint);
    }
    TypeComboBox->setAccessibleName(OtherFormsText(*Language, 15115));
}

void TProxyForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CenterOnOwnerForm(this);
    TypeComboBox->setFocus();
}

// A field that holds only blanks shows its hint again.
void TProxyForm::ServerEditExit(QLineEdit* field)
{
    if (field->text().trimmed().isEmpty())
        field->clear();
}

void TProxyForm::ServerEditChange(const QString& text)
{
    if (IsPastedText(text))
        ApplyParsedAddress(ParseProxyAddress(text));
}

void TProxyForm::ApplyParsedAddress(const TParsedProxyAddress& parsed)
{
    ServerEdit->setText(parsed.Server);
    if (parsed.Type)
        TypeComboBox->setCurrentIndex(int(*parsed.Type) - 1);
    if (parsed.User)
        UserEdit->setText(*parsed.User);
    if (parsed.Pass)
        PassEdit->setText(*parsed.Pass);
    if (parsed.Port)
        PortEdit->setText(*parsed.Port);
}

void TProxyForm::accept()
{
    if (MyProgramOptions) {
        TMyProgramOptions& options = *MyProgramOptions;
        // with no line chosen the stored kind stays
        if (TypeComboBox->currentIndex() >= 0)
            options.ProxyType = TProxyType(TypeComboBox->currentIndex() + 1);
        options.ProxyServer = ServerEdit->text().trimmed();
        bool ok = false;
        const int port = PortEdit->text().trimmed().toInt(&ok);
        options.ProxyPort = ok ? port : 0;
        options.ProxyUser = UserEdit->text().trimmed();
        options.ProxyPass = PassEdit->text().trimmed();
    }
    QDialog::accept();
}
