// The sign-in decision without a screen, against the demo company on the
// real central database: each outcome of a first sign-in, the stored account
// offline and online, and the second pass that follows a first download.

#include "ServicoEntrada.h"
#include "SincTeste.h"
#include "VerificadorSenha.h"

#include <QtTest>

namespace {
const QString kVendedor = QStringLiteral("vendedor@demo.com.br");
const QString kInativo = QStringLiteral("inativo@demo.com.br");
const QString kSenha = QStringLiteral("demo123");
using Tipo = ResultadoEntrada::Tipo;
} // namespace

Q_DECLARE_METATYPE(ResultadoEntrada::Tipo)

class TstServicoEntrada : public QObject {
    Q_OBJECT

    // SELECT statements the central server has run so far (every test runs
    // alone against it; reading the counter is one SELECT itself).
    static qlonglong selectsCentrais(AmbienteSinc &amb)
    {
        return amb
            .valorCentral(QStringLiteral(
                "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'COM_SELECT'"))
            .toLongLong();
    }

private slots:
    void primeiroAcesso_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("online");
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("contasGuardadas");

        QTest::newRow("sucesso") << kVendedor << kSenha << true << Tipo::Entrou << ServicoEntrada::MsgBemVindo << 1;
        QTest::newRow("e-mail vazio") << QString() << kSenha << true << Tipo::Recusado << ServicoEntrada::MsgSemUsuario
                                      << 0;
        QTest::newRow("senha vazia") << kVendedor << QString() << true << Tipo::Recusado << ServicoEntrada::MsgSemSenha
                                     << 0;
        QTest::newRow("sem internet") << kVendedor << kSenha << false << Tipo::Recusado
                                      << ServicoEntrada::MsgSemInternet << 0;
        QTest::newRow("e-mail desconhecido") << QStringLiteral("ninguem@demo.com.br") << kSenha << true
                                             << Tipo::Recusado << ServicoEntrada::MsgUsuarioInvalido << 0;
        QTest::newRow("senha errada") << kVendedor << QStringLiteral("demo124") << true << Tipo::Recusado
                                      << ServicoEntrada::MsgSenhaInvalida << 0;
        // Stored by the first download, then refused by its second pass.
        QTest::newRow("usuario inativo") << kInativo << kSenha << true << Tipo::Recusado
                                         << ServicoEntrada::MsgAcessoRevogado << 1;
        // The central server matches the e-mail without regard to case; the
        // device keeps the central spelling and says so.
        QTest::newRow("e-mail em outra caixa") << QStringLiteral("Vendedor@Demo.com.br") << kSenha << true
                                               << Tipo::ContaNaoConferiu << ServicoEntrada::MsgContaNaoConferiu << 1;
    }

    void primeiroAcesso()
    {
        QFETCH(QString, email);
        QFETCH(QString, senha);
        QFETCH(bool, online);
        QFETCH(Tipo, tipo);
        QFETCH(QString, mensagem);
        QFETCH(int, contasGuardadas);

        AmbienteSinc amb(true);
        QVERIFY2(amb.ok(), qPrintable(amb.erro()));
        if (!online)
            amb.desligarSonda();
        const ResultadoEntrada r = ServicoEntrada(&amb.dm(), &amb.sinc()).entrar(email, senha);
        QCOMPARE(r.tipo, tipo);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM CONFIGURACAO")).toInt(), contasGuardadas);
        QVERIFY(!amb.sinc().connRemoto.connected());
        if (tipo == Tipo::ContaNaoConferiu)
            QCOMPARE(r.emailGuardado, kVendedor);
        if (tipo == Tipo::Entrou) {
            // The flags of the signed-in user are loaded.
            QVERIFY(amb.dm().permissoes.permite(QStringLiteral("PESSOAS")));
            QCOMPARE(amb.dm().qryConfiguracoes.asString(QStringLiteral("EMAIL")), kVendedor);
            QVERIFY(VerificadorSenha::confere(senha, amb.valorLocal(QStringLiteral("SELECT SENHA FROM CONFIGURACAO")).toString()));
        }
    }

    void contaGuardada()
    {
        AmbienteSinc amb(true);
        QVERIFY2(amb.ok(), qPrintable(amb.erro()));
        ServicoEntrada servico(&amb.dm(), &amb.sinc());
        QVERIFY(servico.entrar(kVendedor, kSenha).entrou());

        // Offline: the stored verifier alone.
        amb.desligarSonda();
        amb.execCentral(QStringLiteral("UPDATE USUARIOS SET SENHA = 'outra' WHERE EMAIL = 'vendedor@demo.com.br'"));
        ResultadoEntrada r = servico.entrar(kVendedor, kSenha);
        QVERIFY(r.entrou());
        QCOMPARE(r.mensagem, ServicoEntrada::MsgBemVindo);
        QVERIFY(servico.entrar(kVendedor, QStringLiteral("outra")).tipo == Tipo::Recusado);

        // Online again: the central database no longer takes the old
        // password, so the refreshed account refuses it.
        AmbienteSinc online(true);
        QVERIFY2(online.ok(), qPrintable(online.erro()));
        ServicoEntrada s2(&online.dm(), &online.sinc());
        QVERIFY(s2.entrar(kVendedor, kSenha).entrou());
        online.execCentral(QStringLiteral("UPDATE USUARIOS SET ATIVO = 'Não' WHERE EMAIL = 'vendedor@demo.com.br'"));
        r = s2.entrar(kVendedor, kSenha);
        QCOMPARE(r.tipo, Tipo::Recusado);
        QCOMPARE(r.mensagem, ServicoEntrada::MsgAcessoRevogado);
        QCOMPARE(online.valorLocal(QStringLiteral("SELECT CREDENCIADO FROM CONFIGURACAO")).toString(),
                 QStringLiteral("Não"));
    }

    void segundaPassagemNaoVoltaAoServidor()
    {
        // A first sign-in reads USUARIOS twice (the user, then the password)
        // and runs one users sync; the second pass reads nothing centrally.
        // A stored account signing in online runs exactly one users sync.
        AmbienteSinc amb(true);
        QVERIFY2(amb.ok(), qPrintable(amb.erro()));
        ServicoEntrada servico(&amb.dm(), &amb.sinc());
        const qlonglong antes = selectsCentrais(amb);
        QVERIFY(servico.entrar(kVendedor, kSenha).entrou());
        const qlonglong primeiro = selectsCentrais(amb) - antes - 1;
        QVERIFY(servico.entrar(kVendedor, kSenha).entrou());
        const qlonglong guardada = selectsCentrais(amb) - antes - primeiro - 2;
        QVERIFY2(guardada > 0, qPrintable(QString::number(guardada)));
        QCOMPARE(primeiro, guardada + 2);
    }
};

QTEST_GUILESS_MAIN(TstServicoEntrada)
#include "tst_servico_entrada.moc"
