#pragma once
// Small helpers of the GUI tests that read the central database and sign the
// demo salesperson in.

#include "AmbienteApp.h"
#include "FancyDialog.h"
#include "FrmMenu.h"
#include "TabControl.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtTest>

inline const QString kVendedorDemo = QStringLiteral("vendedor@demo.com.br");
inline const QString kSenhaDemo = QStringLiteral("demo123");
inline const QString kCnpjDemo = QStringLiteral("27450318000120");

// One value read from the central database through a connection of the
// test's own.
inline QVariant valorCentral(const CentralDbFixture &central, const QString &sql)
{
    const QString nome = QStringLiteral("central-teste-") + QUuid::createUuid().toString(QUuid::Id128);
    QVariant v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
        const CentralSettings &s = central.settings();
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        if (!db.open())
            qFatal("central: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("central: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
        if (q.next())
            v = q.value(0);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return v;
}

// A connection of the test's own to the central database, kept open, for
// holding a table locked while a run waits on it.
class ConexaoCentral {
public:
    explicit ConexaoCentral(const CentralDbFixture &central)
        : m_nome(QStringLiteral("central-trava-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nome);
        const CentralSettings &s = central.settings();
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        if (!db.open())
            qFatal("central: %s", qPrintable(db.lastError().text()));
    }
    ~ConexaoCentral()
    {
        QSqlDatabase::database(m_nome, false).close();
        QSqlDatabase::removeDatabase(m_nome);
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_nome, false));
        if (!q.exec(sql))
            qFatal("central: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    }

private:
    QString m_nome;
};

// Waits until `dialogo` shows something (a run ends in a dialog).
inline bool esperarDialogo(TFancyDialog *dialogo, int ms = 60000)
{
    return QTest::qWaitFor([dialogo] { return dialogo->isShowing(); }, ms);
}

// The first sign-in of the demo salesperson (online), welcome dialog closed.
inline bool entrarDemo(AmbienteApp &app)
{
    app.iniciar(true);
    TfrmMenu *menu = frmMenu();
    AmbienteApp::digitarLogin(menu, kVendedorDemo, kSenhaDemo);
    AmbienteApp::tocarAcessar(menu);
    if (!menu->dialog()->isShowing() || menu->dialog()->message() != QStringLiteral("Bem vindo de volta! "))
        return false;
    menu->dialog()->press(0);
    return AmbienteApp::esperarCards(menu) && menu->tabControl()->activeTab() == menu->tbLogado();
}
