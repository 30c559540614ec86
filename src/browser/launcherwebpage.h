// The page behind a launcher browser: hands navigation requests to its view, keeps
// silent pages from opening dialogs and picks up the frames' document-complete reports.
#pragma once

#include <QWebEnginePage>

class LauncherWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    LauncherWebPage(QWebEngineProfile *profile, QObject *parent);

    void setSilent(bool silent) { FSilent = silent; }
    bool silent() const { return FSilent; }

signals:
    void navigationRequested(const QUrl &url, bool isMainFrame, bool *accept);
    void frameDocumentComplete(const QString &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    bool FSilent = false;
    // Prefix of our frame reports; random per page so page scripts cannot forge one.
    QString FReportPrefix;
};
