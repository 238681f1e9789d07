#include "windows/ProxyF.h"

#include "WindowTestFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

class ProxyFormTest : public test::TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form = std::make_unique<TProxyForm>(&Owner);
    }

    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    void Show()
    {
        Form->LoadProxySettings(Language, Options);
        Form->show();
    }

    // What a paste from the clipboard does to the server field.
    void PasteIntoServer(const QString& address)
    {
        QGuiApplication::clipboard()->setText(address);
        Form->ServerEdit->setFocus();
        Form->ServerEdit->selectAll();
        Form->ServerEdit->paste();
    }

    std::unique_ptr<TProxyForm> Form;
    TMyProgramOptions Options { nullptr };
};

TEST_F(ProxyFormTest, ShowsTheStoredProxyAndHintsWhereNothingIsStored)
{
    Options.ProxyType = ptSOCKS5;
    Options.ProxyServer = "10.0.0.5";
    Options.ProxyPort = 1080;
    Options.ProxyUser = "bob";
    Show();
    EXPECT_EQ(Form->windowTitle(), Text(lsOtherForms, 15110));
    EXPECT_EQ(Form->TypeComboBox->currentText(), "Socks5 proxy");
    EXPECT_EQ(Form->ServerEdit->text(), "10.0.0.5");
    EXPECT_EQ(Form->PortEdit->text(), "1080");
    EXPECT_EQ(Form->UserEdit->text(), "bob");
    EXPECT_EQ(Form->PassEdit->text(), "");
    const struct {
        QLineEdit* field;
        int hint;
    } hints[] = { { Form->ServerEdit, 15111 }, { Form->PortEdit, 15112 }, { Form->UserEdit, 15113 },
        { Form->PassEdit, 15114 } };
    for (const auto& [field, id] : hints) {
        EXPECT_EQ(field->placeholderText(), Text(lsOtherForms, id));
        EXPECT_EQ(field->accessibleName(), Text(lsOtherForms, id));
    }
    EXPECT_EQ(Form->PassEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Form->TypeComboBox->accessibleName(), Text(lsOtherForms, 15115));

    Options = TMyProgramOptions(nullptr);
    Options.ProxyType = ptGet;
    Form->hide();
    Show();
    EXPECT_EQ(Form->TypeComboBox->currentIndex(), -1) << "a plain HTTP proxy has no line";
    EXPECT_EQ(Form->PortEdit->text(), "") << "port 0 shows the hint";
}

TEST_F(ProxyFormTest, OpensCentredOnItsOwnerWithTheKindFocused)
{
    Show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    EXPECT_EQ(QApplication::focusWidget(), Form->TypeComboBox);
    const QPoint formCentre = Form->frameGeometry().center();
    const QPoint ownerCentre = Owner.frameGeometry().center();
    EXPECT_LE(std::abs(formCentre.x() - ownerCentre.x()), 1);
    EXPECT_LE(std::abs(formCentre.y() - ownerCentre.y()), 1);
}

TEST_F(ProxyFormTest, APastedAddressFillsEveryField)
{
    const struct {
        const char* name;
        const char* pasted;
        const char* kind;
        const char* server;
        const char* port;
        const char* user;
        const char* pass;
    } cases[] = {
        { "a whole SOCKS 5 address", "socks5://bob:secret@proxy.example:1080", "Socks5 proxy", "proxy.example", "1080",
            "bob", "secret" },
        { "a SOCKS scheme in capitals leaves the kind", "SOCKS4://bob:secret@proxy.example:1080", "Socks5 proxy",
            "proxy.example", "1080", "bob", "secret" },
        { "an HTTP scheme in any case", "HtTpS://proxy.example:3128", "HTTP(s) Web proxy", "proxy.example", "3128", "",
            "" },
        { "a user without a password", "alice@proxy.example:8080", "Socks5 proxy", "proxy.example", "8080", "alice",
            "" },
        { "a short host stays whole", "squid:3128", "Socks5 proxy", "squid:3128", "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options = TMyProgramOptions(nullptr);
        Options.ProxyType = ptSOCKS5;
        Show();
        PasteIntoServer(QString("  ") + c.pasted + "\n");
        EXPECT_EQ(Form->TypeComboBox->currentText(), c.kind);
        EXPECT_EQ(Form->ServerEdit->text(), c.server);
        EXPECT_EQ(Form->PortEdit->text(), c.port);
        EXPECT_EQ(Form->UserEdit->text(), c.user);
        EXPECT_EQ(Form->PassEdit->text(), c.pass);
        Press(Form.get(), QDialogButtonBox::Ok);
        EXPECT_EQ(Options.ProxyServer, c.server);
        EXPECT_EQ(Options.ProxyUser, c.user);
        EXPECT_EQ(Options.ProxyPass, c.pass);
        EXPECT_EQ(Options.ProxyPort, QString(c.port).toInt());
    }
}

TEST_F(ProxyFormTest, TypedTextIsNotTakenApart)
{
    QGuiApplication::clipboard()->setText("something else");
    Show();
    QTest::keyClicks(Form->ServerEdit, "bob:pw@proxy.example:1080");
    EXPECT_EQ(Form->ServerEdit->text(), "bob:pw@proxy.example:1080");
    EXPECT_EQ(Form->UserEdit->text(), "");
    EXPECT_EQ(Form->PortEdit->text(), "");
}

TEST_F(ProxyFormTest, OKStoresTheFieldsTrimmedAndEmptyFieldsClearTheirOptions)
{
    Options.ProxyType = ptSOCKS4;
    Options.ProxyServer = "10.0.0.5";
    Options.ProxyPort = 1080;
    Options.ProxyUser = "bob";
    Options.ProxyPass = "secret";
    const struct {
        const char* name;
        const char* server;
        const char* port;
        const char* user;
        const char* pass;
        QString serverAfter;
        int portAfter;
        QString userAfter;
        QString passAfter;
    } cases[] = {
        { "blanks at the ends go", " 10.0.0.6 ", " 3128 ", " alice ", "  pa ss  ", "10.0.0.6", 3128, "alice", "pa ss" },
        { "empty fields clear their options", "", "", "", "", "", 0, "", "" },
        { "a port that is no number is 0", "10.0.0.6", "31a8", "alice", "x", "10.0.0.6", 0, "alice", "x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show();
        Form->ServerEdit->setText(c.server);
        Form->PortEdit->setText(c.port);
        Form->UserEdit->setText(c.user);
        Form->PassEdit->setText(c.pass);
        Press(Form.get(), QDialogButtonBox::Ok);
        EXPECT_EQ(Options.ProxyType, ptSOCKS4);
        EXPECT_EQ(Options.ProxyServer, c.serverAfter);
        EXPECT_EQ(Options.ProxyPort, c.portAfter);
        EXPECT_EQ(Options.ProxyUser, c.userAfter);
        EXPECT_EQ(Options.ProxyPass, c.passAfter);
    }
}

TEST_F(ProxyFormTest, TheKindIsStoredAndAStoredPlainHttpProxyKeepsItsKind)
{
    Options.ProxyType = ptGet;
    Show();
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Options.ProxyType, ptGet);
    Show();
    Choose(Form->TypeComboBox, "Socks4 proxy");
    Press(Form.get(), QDialogButtonBox::Ok);
    EXPECT_EQ(Options.ProxyType, ptSOCKS4);
}

TEST_F(ProxyFormTest, AFieldLeftWithOnlyBlanksShowsItsHintAgain)
{
    Show();
    Form->UserEdit->setText("   ");
    emit Form->UserEdit->editingFinished();
    EXPECT_EQ(Form->UserEdit->text(), "");
    Form->UserEdit->setText(" bob ");
    emit Form->UserEdit->editingFinished();
    EXPECT_EQ(Form->UserEdit->text(), " bob ");
}

TEST_F(ProxyFormTest, CancelChangesNothing)
{
    Options.ProxyServer = "10.0.0.5";
    Options.ProxyPort = 1080;
    const TMyProgramOptions before = Options;
    Show();
    Choose(Form->TypeComboBox, "Socks5 proxy");
    PasteIntoServer("socks5://bob:pw@proxy.example:3128");
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_EQ(Form->result(), QDialog::Rejected);
    EXPECT_TRUE(Options == before);
}

}
