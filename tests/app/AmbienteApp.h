#pragma once
// The whole application for one test: a fresh device database, the sixteen
// instances created as start-up creates them, the central settings (the
// throwaway server, when the test has one) and a connectivity probe on
// loopback that the test turns on and off.

#include "TestSupport.h"

#include <QString>
#include <QTcpServer>
#include <QWidget>
#include <QVariantMap>
#include <memory>

class TfrmClientes;
class TfrmMenu;

class AmbienteApp {
public:
    // `central` may be null: the settings then point at a closed port.
    explicit AmbienteApp(const CentralDbFixture *central = nullptr);
    ~AmbienteApp();

    bool ok() const { return m_local.ok(); }
    QString error() const { return m_local.error(); }
    const LocalDbFixture &local() const { return m_local; }

    // Start-up as the program does it, then the main form at phone size.
    void iniciar(bool online);
    // Closes the application (instances destroyed, boxes closed).
    void encerrar();
    // "Close the app and start it again".
    void reiniciar(bool online);
    // Points the probe at the listening server or at a closed port.
    void setOnline(bool online);

    // Runs a statement on the device database (through its own connection,
    // so it works before start-up too).
    void execLocal(const QString &sql, const QVariantMap &binds = {}) const;
    QVariant valorLocal(const QString &sql, const QVariantMap &binds = {}) const;
    int contarLocal(const QString &table) const;

    // A stored account as the users sync leaves it: its CONFIGURACAO row
    // (password kept as a salted verifier) and a permission row with every
    // flag "S".
    void guardarConta(const QString &email, const QString &senha, const QString &credenciado = QStringLiteral("Sim"),
                      const QString &nome = QStringLiteral("Maria Vendedora")) const;

    // Types into the sign-in boxes (as keys) and taps "ACESSAR".
    static void digitarLogin(TfrmMenu *menu, const QString &email, const QString &senha);
    static void tocarAcessar(TfrmMenu *menu);
    // Waits until every dashboard refresh has written its counts.
    static bool esperarCards(TfrmMenu *menu);
    // Starts offline with the stored account `email` and signs it in (the
    // password typed, Enter, the offline notice answered): true with the
    // dashboard on show.
    bool entrarOffline(const QString &email, const QString &senha);
    // The customer screen opened from its dashboard card, made the active
    // window; null when it did not open.
    static TfrmClientes *abrirClientes(TfrmMenu *menu);

private:
    const CentralDbFixture *m_central;
    LocalDbFixture m_local;
    QTcpServer m_probe;
    quint16 m_portaFechada = 0;
    bool m_rodando = false;
    QByteArray m_configAnterior;
};

// The child of `em` named `nome`, warning in the log when there is none.
template <typename T> T *acharFilho(QWidget *em, const QString &nome)
{
    T *w = em->findChild<T *>(nome);
    if (!w)
        qWarning("não achei %s", qPrintable(nome));
    return w;
}

// Saves a picture of `widget` into $MIRTO_ARTIFACTS; returns its path.
QString salvarTela(QWidget *widget, const QString &nome);

// Tests run with the application object of the program, so that errors
// escaping an event handler reach the error display as they do there.
#define MIRTO_APP_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char **argv)                                                                                  \
    {                                                                                                                \
        TApplication app(argc, argv);                                                                                \
        TestClass tc;                                                                                                \
        return QTest::qExec(&tc, argc, argv);                                                                        \
    }
