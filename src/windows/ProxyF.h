#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class TLanguage;
class TMyProgramOptions;
struct TParsedProxyAddress;

// The proxy window: kind, server, port, user name and password of the proxy options. Empty fields
// show their hint; pasting a whole proxy address into the server field fills every field at once.
// OK writes the fields into the options object; saving it is the caller's. Cancel changes nothing.
class TProxyForm : public QDialog {
    Q_OBJECT
public:
    explicit TProxyForm(QWidget* owner);

    // Fills the window from the options and shows it modally; returns when it is closed.
    void ShowProxySettings(const TLanguage& _Language, TMyProgramOptions& _MyProgramOptions);
    // The filling alone, for callers that show the window themselves.
    void LoadProxySettings(const TLanguage& _Language, TMyProgramOptions& _MyProgramOptions);

    // OK: the fields into the options.
    void accept() override;

    QComboBox* TypeComboBox = nullptr;
    QLineEdit* ServerEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PassEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RefreshLanguage();
    void ServerEditChange(const QString& text);
    void ApplyParsedAddress(const TParsedProxyAddress& parsed);
    static void ServerEditExit(QLineEdit* field);

    const TLanguage* Language = nullptr;
    TMyProgramOptions* MyProgramOptions = nullptr;
};
