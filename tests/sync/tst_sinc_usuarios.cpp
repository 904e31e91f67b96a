// The users sync of the sign-in (account row, company picture, permission
// row) and the password verifier it stores.

#include "AppError.h"
#include "VerificadorSenha.h"
#include "SincTeste.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Company number with no EMITENTE row in prepararCentral. User 3 belongs to it, and user 4's only
// permission row is filed under it.
const QString kCnpjSemEmitente = QStringLiteral("99888777000166");
// Bytes stored in the central EMITENTE.REVENDA_FOTO of kCnpj. The cases expect exactly these bytes
// in the device account row whenever the signed-in user's company is kCnpj.
const QByteArray kLogo = QByteArray::fromHex("ffd8ffe000104a464946000101");

// The twelve device permission columns, the same names as the keys of flagsEsperadas().
// usuarioSemPermissoes walks them to check that every gate is closed.
const QStringList kFlagsLocais = {
    QStringLiteral("VENDAS"), QStringLiteral("VENDAS_ADICIONAR"), QStringLiteral("VENDAS_EDITAR"),
    QStringLiteral("VENDAS_EXCLUIR"), QStringLiteral("PESSOAS"), QStringLiteral("PESSOAS_ADICIONAR"),
    QStringLiteral("PESSOAS_EDITAR"), QStringLiteral("ESTOQUE"), QStringLiteral("ESTOQUE_ADICIONAR"),
    QStringLiteral("TABELA_PRECO"), QStringLiteral("CONTAS"), QStringLiteral("CONTAS_EDITAR")};

// Builds a central USUARIOS row whose password is "Segredo" followed by the id, so user 1 signs in
// with "Segredo1" and user 4 with "Segredo4". The ATIVO text is what the cases expect to find
// later in the device column CREDENCIADO.
Valores usuario(int id, const QString &nome, const QString &email, const QString &ativo, const QString &cnpj)
{
    return {{QStringLiteral("ID"), id},
            {QStringLiteral("USUARIO"), nome},
            {QStringLiteral("EMAIL"), email},
            {QStringLiteral("SENHA"), QStringLiteral("Segredo%1").arg(id)},
            {QStringLiteral("ATIVO"), ativo},
            {QStringLiteral("EMITENTE_CNPJ"), cnpj}};
}

// Central permission row whose flags are all different from one another's
// neighbours, so that a column read from the wrong central column shows.
Valores modulos(int idUsuario, const QString &cnpj, int vendedor)
{
    // VENDAS_ID_PESSOA is what the cases expect as COD_VENDEDOR, and RECEBER/RECEBER_EDITAR are
    // expected as the device's CONTAS/CONTAS_EDITAR. The "x" in RECEBER_EDITAR shows that the
    // value is carried over as it stands rather than turned into S or N.
    return {{QStringLiteral("EMITENTE_CNPJ"), cnpj},
            {QStringLiteral("ID_USUARIO"), idUsuario},
            {QStringLiteral("VENDAS_ID_PESSOA"), vendedor},
            {QStringLiteral("VENDAS"), QStringLiteral("S")},
            {QStringLiteral("VENDAS_ADICIONAR"), QStringLiteral("N")},
            {QStringLiteral("VENDAS_EDITAR"), QStringLiteral("S")},
            {QStringLiteral("VENDAS_EXCLUIR"), QStringLiteral("N")},
            {QStringLiteral("PESSOAS"), QStringLiteral("S")},
            {QStringLiteral("PESSOAS_ADICIONAR"), QStringLiteral("N")},
            {QStringLiteral("PESSOAS_EDITAR"), QStringLiteral("S")},
            {QStringLiteral("ESTOQUE"), QStringLiteral("N")},
            {QStringLiteral("ESTOQUE_ADICIONAR"), QStringLiteral("S")},
            {QStringLiteral("TABELA_PRECO"), QStringLiteral("N")},
            {QStringLiteral("RECEBER"), QStringLiteral("S")},
            {QStringLiteral("RECEBER_EDITAR"), QStringLiteral("x")}};
}

// The device permission row that modulos() becomes.
Valores flagsEsperadas()
{
    // Same values as modulos(), with RECEBER renamed CONTAS and RECEBER_EDITAR renamed
    // CONTAS_EDITAR. EMITENTE_CNPJ, ID_USUARIO and VENDAS_ID_PESSOA are absent, so these are not
    // expected among the device permission columns.
    return {{QStringLiteral("VENDAS"), QStringLiteral("S")},
            {QStringLiteral("VENDAS_ADICIONAR"), QStringLiteral("N")},
            {QStringLiteral("VENDAS_EDITAR"), QStringLiteral("S")},
            {QStringLiteral("VENDAS_EXCLUIR"), QStringLiteral("N")},
            {QStringLiteral("PESSOAS"), QStringLiteral("S")},
            {QStringLiteral("PESSOAS_ADICIONAR"), QStringLiteral("N")},
            {QStringLiteral("PESSOAS_EDITAR"), QStringLiteral("S")},
            {QStringLiteral("ESTOQUE"), QStringLiteral("N")},
            {QStringLiteral("ESTOQUE_ADICIONAR"), QStringLiteral("S")},
            {QStringLiteral("TABELA_PRECO"), QStringLiteral("N")},
            {QStringLiteral("CONTAS"), QStringLiteral("S")},
            {QStringLiteral("CONTAS_EDITAR"), QStringLiteral("x")}};
}

// The central data every case starts from.
void prepararCentral(AmbienteSinc &amb)
{
    // Only kCnpj gets a company row, so only its users can receive REVENDA_FOTO.
    amb.inserirCentral(QStringLiteral("EMITENTE"), {{QStringLiteral("CNPJ"), kCnpj},
                                                    {QStringLiteral("RAZAO"), QStringLiteral("Empresa")},
                                                    {QStringLiteral("REVENDA_FOTO"), kLogo}});
    // User 1 is the ordinary active account that most cases sign in with.
    amb.inserirCentral(QStringLiteral("USUARIOS"),
                       usuario(1, QStringLiteral("Ana Lima"), QStringLiteral("ana@x.com"), QStringLiteral("Sim"), kCnpj));
    // User 2 is inactive ("Não") but otherwise complete. usuarioRevogado checks what is still
    // written for it.
    amb.inserirCentral(QStringLiteral("USUARIOS"),
                       usuario(2, QStringLiteral("Bia Reis"), QStringLiteral("bia@x.com"), QStringLiteral("Não"), kCnpj));
    // User 3 is active, but its company kCnpjSemEmitente has no EMITENTE row, so there is no
    // picture to copy.
    amb.inserirCentral(QStringLiteral("USUARIOS"), usuario(3, QStringLiteral("Caio Melo"), QStringLiteral("caio@x.com"),
                                                           QStringLiteral("Sim"), kCnpjSemEmitente));
    // User 4 is active under kCnpj, but the permission row added for it below is filed under
    // another company.
    amb.inserirCentral(QStringLiteral("USUARIOS"),
                       usuario(4, QStringLiteral("Duda Dias"), QStringLiteral("duda@x.com"), QStringLiteral("Sim"), kCnpj));
    // Two users with one e-mail and password: the first one returned counts.
    Valores dup5 = usuario(5, QStringLiteral("Primeiro"), QStringLiteral("dup@x.com"), QStringLiteral("Sim"), kCnpj);
    // Same e-mail as user 5 and inserted after it. primeiroDeDoisUsuarios expects user 5's data to
    // win.
    Valores dup6 = usuario(6, QStringLiteral("Segundo"), QStringLiteral("dup@x.com"), QStringLiteral("Sim"), kCnpj);
    // The chained assignment gives both rows the password "Dup", so one sign-in matches both.
    dup5[QStringLiteral("SENHA")] = dup6[QStringLiteral("SENHA")] = QStringLiteral("Dup");
    amb.inserirCentral(QStringLiteral("USUARIOS"), dup5);
    amb.inserirCentral(QStringLiteral("USUARIOS"), dup6);

    // The vendedor number is 900 plus the user id, so COD_VENDEDOR on the device shows whose
    // permission row was read: 901 means user 1's.
    amb.inserirCentral(QStringLiteral("USUARIOS_MODULOS"), modulos(1, kCnpj, 901));
    amb.inserirCentral(QStringLiteral("USUARIOS_MODULOS"), modulos(2, kCnpj, 902));
    // User 3's row is under its own company, kCnpjSemEmitente, so it matches and
    // empresaSemCadastro expects COD_VENDEDOR 903.
    amb.inserirCentral(QStringLiteral("USUARIOS_MODULOS"), modulos(3, kCnpjSemEmitente, 903));
    // User 4 has a permission row only under another company: none counts.
    amb.inserirCentral(QStringLiteral("USUARIOS_MODULOS"), modulos(4, kCnpjSemEmitente, 904));
    amb.inserirCentral(QStringLiteral("USUARIOS_MODULOS"), modulos(5, kCnpj, 905));
    amb.inserirCentral(QStringLiteral("USUARIOS_MODULOS"), modulos(6, kCnpj, 906));
}

// The device's configuration rows with each stored verifier checked against
// `senha` and replaced by the text "<verifica>" when it verifies.
Tabela configuracoes(AmbienteSinc &amb, const QString &senha)
{
    // Each Linha is a list of "COLUMN='value'" texts, as the checks in usuarioNaoEncontrado also
    // show.
    Tabela t = amb.lerLocal(QStringLiteral("CONFIGURACAO"));
    for (Linha &l : t) {
        for (QString &c : l) {
            // Only the password column is rewritten. Every other cell is returned exactly as read.
            if (!c.startsWith(QLatin1String("SENHA='")))
                continue;
            // Strips the 7-character prefix SENHA=' and the closing quote. For "SENHA='abc'" (11
            // characters), mid(7, 3) gives "abc".
            const QString guardado = c.mid(7, c.size() - 8);
            // Values without the pbkdf2-sha256$ prefix, such as a leftover "velha", stay literal.
            // A password stored in plain text therefore never turns into the marker and makes the
            // table comparison fail.
            if (guardado.startsWith(QLatin1String("pbkdf2-sha256$")))
                c = VerificadorSenha::confere(senha, guardado) ? QStringLiteral("SENHA='<verifica>'")
                                                             : QStringLiteral("SENHA='<nao verifica>'");
        }
    }
    // The rows keep the order lerLocal returned them in, so COMPARAR_TABELA also checks row order.
    return t;
}

} // namespace

// Each case builds a fresh AmbienteSinc with the central data from prepararCentral, then calls
// SincronizaUsuarios and compares whole device tables.
class TstSincUsuarios : public QObject {
    Q_OBJECT

private slots:
    void primeiroAcesso();
    void linhaAtualizadaNoLugar();
    void usuarioRevogado();
    void empresaSemCadastro();
    void usuarioSemPermissoes();
    void usuarioNaoEncontrado();
    void primeiroDeDoisUsuarios();
    void semConexao();
    void escritaQueFalhaNaoDeixaMetade();
};

// A first sign-in on a device with no account row: one account row and one permission row must
// result.
void TstSincUsuarios::primeiroAcesso()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    // Permission rows left behind on the device are all replaced by one.
    amb.inserirLocal(QStringLiteral("USUARIOS_MODULOS"), {{QStringLiteral("VENDAS"), QStringLiteral("N")}});
    amb.inserirLocal(QStringLiteral("USUARIOS_MODULOS"), {{QStringLiteral("ESTOQUE"), QStringLiteral("S")}});

    // The correct password for user 1.
    amb.sinc().SincronizaUsuarios(QStringLiteral("ana@x.com"), QStringLiteral("Segredo1"));

    // Every column the users sync writes, with values traced from prepararCentral: COD_VENDEDOR
    // 901 from modulos(1, ...), CREDENCIADO "Sim" from ATIVO, and REVENDA_FOTO from kCnpj's
    // company row.
    const Tabela cfg{amb.linhaLocal(QStringLiteral("CONFIGURACAO"),
                                    {{QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")},
                                     {QStringLiteral("SENHA"), QStringLiteral("<verifica>")},
                                     {QStringLiteral("COD_VENDEDOR"), 901},
                                     {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Ana Lima")},
                                     {QStringLiteral("EMITENTE_CNPJ"), kCnpj},
                                     {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")},
                                     {QStringLiteral("REVENDA_FOTO"), kLogo},
                                     {QStringLiteral("ID_USUARIO"), 1}})};
    const Tabela obtida = configuracoes(amb, QStringLiteral("Segredo1"));
    COMPARAR_TABELA(obtida, cfg);

    // A one-row expected table, so any leftover permission row fails the comparison.
    const Tabela flags{amb.linhaLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas())};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flags);

    // The permission query is left open on the new row.
    QVERIFY(amb.dm().permissoes.permite(QStringLiteral("CONTAS")));
    // CONTAS_EDITAR holds "x" and ESTOQUE holds "N". Neither opens a gate, while CONTAS with "S"
    // does.
    QVERIFY(!amb.dm().permissoes.permite(QStringLiteral("CONTAS_EDITAR")));
    QVERIFY(!amb.dm().permissoes.permite(QStringLiteral("ESTOQUE")));
    // Checks the SQL each query object was last given: the permission table, the company lookup
    // and the two account lookups, all with named parameters.
    QCOMPARE(amb.sinc().qryPermissoes.sql(), QStringLiteral("SELECT * FROM USUARIOS_MODULOS"));
    QCOMPARE(amb.sinc().qryBuscaFoto.sql(), QStringLiteral("select * from EMITENTE where CNPJ = :cnpj"));
    QCOMPARE(amb.sinc().qryOnlineExecutaGeral.sql(),
             QStringLiteral("select * from USUARIOS_MODULOS where EMITENTE_CNPJ = :cnpj and ID_USUARIO = :id"));
    QCOMPARE(amb.sinc().qryLocalExecutaGeral.sql(), QStringLiteral("select * from configuracao where EMAIL = :email"));
}

// An existing account row is updated rather than replaced. Columns the users sync does not write
// (IP, PORTA, CEMP, PERC_DESCONTO, VERSAO_APP, DATA_ULTIMA_SINCRONIZACAO) keep their values.
void TstSincUsuarios::linhaAtualizadaNoLugar()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    // Two rows for the e-mail (the first is updated) and one for another.
    const Valores antiga{{QStringLiteral("IP"), QStringLiteral("10.0.0.1")},
                         {QStringLiteral("PORTA"), QStringLiteral("3050")},
                         {QStringLiteral("CEMP"), QStringLiteral("01")},
                         {QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")},
                         {QStringLiteral("SENHA"), QStringLiteral("velha")},
                         {QStringLiteral("COD_VENDEDOR"), 5},
                         {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Nome antigo")},
                         {QStringLiteral("PERC_DESCONTO"), 2.5},
                         {QStringLiteral("VERSAO_APP"), QStringLiteral("1.0")},
                         {QStringLiteral("DATA_ULTIMA_SINCRONIZACAO"), QStringLiteral("2024-03-01 08:30:00")},
                         {QStringLiteral("EMITENTE_CNPJ"), QStringLiteral("00000000000000")},
                         {QStringLiteral("CREDENCIADO"), QStringLiteral("Não")},
                         {QStringLiteral("REVENDA_FOTO"), QByteArray("velha")},
                         {QStringLiteral("ID_USUARIO"), 77}};
    // Identical to the first row except for the name, so the result shows which of the two
    // matching rows was updated.
    Valores segunda = antiga;
    segunda[QStringLiteral("NOME_VENDEDOR")] = QStringLiteral("Segunda linha");
    // A row for another e-mail, which must come through untouched.
    const Valores outra{{QStringLiteral("EMAIL"), QStringLiteral("outra@x.com")},
                        {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Outra")}};
    amb.inserirLocal(QStringLiteral("CONFIGURACAO"), antiga);
    amb.inserirLocal(QStringLiteral("CONFIGURACAO"), segunda);
    amb.inserirLocal(QStringLiteral("CONFIGURACAO"), outra);

    // The same sign-in as in primeiroAcesso.
    amb.sinc().SincronizaUsuarios(QStringLiteral("ana@x.com"), QStringLiteral("Segredo1"));

    // Only the columns written by the sync differ from the old first row. EMAIL stays the same and
    // the old SENHA "velha" becomes a verifier.
    Valores nova = antiga;
    nova[QStringLiteral("SENHA")] = QStringLiteral("<verifica>");
    nova[QStringLiteral("COD_VENDEDOR")] = 901;
    nova[QStringLiteral("NOME_VENDEDOR")] = QStringLiteral("Ana Lima");
    nova[QStringLiteral("EMITENTE_CNPJ")] = kCnpj;
    nova[QStringLiteral("CREDENCIADO")] = QStringLiteral("Sim");
    nova[QStringLiteral("REVENDA_FOTO")] = kLogo;
    nova[QStringLiteral("ID_USUARIO")] = 1;
    const Tabela obtida = configuracoes(amb, QStringLiteral("Segredo1"));
    // Order matters: the updated first row, then the untouched second row, then the other e-mail's
    // row.
    const Tabela esperada{amb.linhaLocal(QStringLiteral("CONFIGURACAO"), nova),
                          amb.linhaLocal(QStringLiteral("CONFIGURACAO"), segunda),
                          amb.linhaLocal(QStringLiteral("CONFIGURACAO"), outra)};
    COMPARAR_TABELA(obtida, esperada);
}

// An inactive account is still stored, with CREDENCIADO "Não" taken from ATIVO, and its permission
// row is still copied.
void TstSincUsuarios::usuarioRevogado()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    // User 2's password is "Segredo2".
    amb.sinc().SincronizaUsuarios(QStringLiteral("bia@x.com"), QStringLiteral("Segredo2"));
    const Tabela obtida = configuracoes(amb, QStringLiteral("Segredo2"));
    const Tabela esperada{amb.linhaLocal(QStringLiteral("CONFIGURACAO"),
                                         {{QStringLiteral("EMAIL"), QStringLiteral("bia@x.com")},
                                          {QStringLiteral("SENHA"), QStringLiteral("<verifica>")},
                                          {QStringLiteral("COD_VENDEDOR"), 902},
                                          {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Bia Reis")},
                                          {QStringLiteral("EMITENTE_CNPJ"), kCnpj},
                                          {QStringLiteral("CREDENCIADO"), QStringLiteral("Não")},
                                          {QStringLiteral("REVENDA_FOTO"), kLogo},
                                          {QStringLiteral("ID_USUARIO"), 2}})};
    COMPARAR_TABELA(obtida, esperada);
    const Tabela flags{amb.linhaLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas())};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flags);
}

// A user whose company has no EMITENTE row. REVENDA_FOTO is absent from the expected row, so it
// must stay unset while everything else is written.
void TstSincUsuarios::empresaSemCadastro()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    amb.sinc().SincronizaUsuarios(QStringLiteral("caio@x.com"), QStringLiteral("Segredo3"));
    const Tabela obtida = configuracoes(amb, QStringLiteral("Segredo3"));
    const Tabela esperada{amb.linhaLocal(QStringLiteral("CONFIGURACAO"),
                                         {{QStringLiteral("EMAIL"), QStringLiteral("caio@x.com")},
                                          {QStringLiteral("SENHA"), QStringLiteral("<verifica>")},
                                          {QStringLiteral("COD_VENDEDOR"), 903},
                                          {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Caio Melo")},
                                          {QStringLiteral("EMITENTE_CNPJ"), kCnpjSemEmitente},
                                          {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")},
                                          {QStringLiteral("ID_USUARIO"), 3}})};
    COMPARAR_TABELA(obtida, esperada);
    // The permission row still comes from modulos(3, kCnpjSemEmitente, 903), because it matches
    // the user's own company.
    const Tabela flags{amb.linhaLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas())};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flags);
}

// No permission row matches user 4's company. The stale full row on the device must give way to
// one empty row, and COD_VENDEDOR becomes 0.
void TstSincUsuarios::usuarioSemPermissoes()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    // A leftover row with gates open, so a sync that kept it would be caught below.
    amb.inserirLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas());
    amb.sinc().SincronizaUsuarios(QStringLiteral("duda@x.com"), QStringLiteral("Segredo4"));
    const Tabela obtida = configuracoes(amb, QStringLiteral("Segredo4"));
    const Tabela esperada{amb.linhaLocal(QStringLiteral("CONFIGURACAO"),
                                         {{QStringLiteral("EMAIL"), QStringLiteral("duda@x.com")},
                                          {QStringLiteral("SENHA"), QStringLiteral("<verifica>")},
                                          {QStringLiteral("COD_VENDEDOR"), 0},
                                          {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Duda Dias")},
                                          {QStringLiteral("EMITENTE_CNPJ"), kCnpj},
                                          {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")},
                                          {QStringLiteral("REVENDA_FOTO"), kLogo},
                                          {QStringLiteral("ID_USUARIO"), 4}})};
    COMPARAR_TABELA(obtida, esperada);
    // Exactly one permission row, every flag empty: every gate closed.
    const Tabela flags{amb.linhaLocal(QStringLiteral("USUARIOS_MODULOS"), {})};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flags);
    // Checks each of the twelve gates.
    for (const QString &f : kFlagsLocais)
        QVERIFY(!amb.dm().permissoes.permite(f));
}

// A sign-in with a password the central no longer accepts, on a device that already holds the
// account.
void TstSincUsuarios::usuarioNaoEncontrado()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    // The device knows the user from an earlier sign-in; the password was
    // changed centrally since.
    const Valores antiga{{QStringLiteral("IP"), QStringLiteral("10.0.0.1")},
                         {QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")},
                         {QStringLiteral("SENHA"), QStringLiteral("velha")},
                         {QStringLiteral("COD_VENDEDOR"), 901},
                         {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Ana Lima")},
                         {QStringLiteral("PERC_DESCONTO"), 1.5},
                         {QStringLiteral("DATA_ULTIMA_SINCRONIZACAO"), QStringLiteral("2024-03-01 08:30:00")},
                         {QStringLiteral("EMITENTE_CNPJ"), kCnpj},
                         {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")},
                         {QStringLiteral("REVENDA_FOTO"), kLogo},
                         {QStringLiteral("ID_USUARIO"), 1}};
    // The account from the earlier sign-in, with the columns the sync writes filled in.
    amb.inserirLocal(QStringLiteral("CONFIGURACAO"), antiga);
    amb.inserirLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas());

    // "senha antiga" matches no central user, so no account is found.
    amb.sinc().SincronizaUsuarios(QStringLiteral("ana@x.com"), QStringLiteral("senha antiga"));

    // The row is emptied (it keeps only what the users sync never writes),
    // and the new permission row closes every gate.
    const Tabela esperada{amb.linhaLocal(QStringLiteral("CONFIGURACAO"),
                                         {{QStringLiteral("IP"), QStringLiteral("10.0.0.1")},
                                          {QStringLiteral("COD_VENDEDOR"), 0},
                                          {QStringLiteral("PERC_DESCONTO"), 1.5},
                                          {QStringLiteral("DATA_ULTIMA_SINCRONIZACAO"),
                                           QStringLiteral("2024-03-01 08:30:00")}})};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), esperada);
    const Tabela flags{amb.linhaLocal(QStringLiteral("USUARIOS_MODULOS"), {})};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flags);

    // Signing in again with the new password stores the account afresh and
    // drops the emptied row, so the account is the table's only row.
    amb.sinc().SincronizaUsuarios(QStringLiteral("ana@x.com"), QStringLiteral("Segredo1"));
    const Tabela depois = configuracoes(amb, QStringLiteral("Segredo1"));
    // One row, not the emptied row plus a new one.
    QCOMPARE(depois.size(), 1);
    QVERIFY(depois.first().contains(QStringLiteral("EMAIL='ana@x.com'")));
    QVERIFY(depois.first().contains(QStringLiteral("SENHA='<verifica>'")));
}

// Two central users share e-mail and password. The first one inserted (id 5) is expected, together
// with its own permission row.
void TstSincUsuarios::primeiroDeDoisUsuarios()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    amb.sinc().SincronizaUsuarios(QStringLiteral("dup@x.com"), QStringLiteral("Dup"));
    const Tabela obtida = configuracoes(amb, QStringLiteral("Dup"));
    const Tabela esperada{amb.linhaLocal(QStringLiteral("CONFIGURACAO"),
                                         {{QStringLiteral("EMAIL"), QStringLiteral("dup@x.com")},
                                          {QStringLiteral("SENHA"), QStringLiteral("<verifica>")},
                                          {QStringLiteral("COD_VENDEDOR"), 905},
                                          {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Primeiro")},
                                          {QStringLiteral("EMITENTE_CNPJ"), kCnpj},
                                          {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")},
                                          {QStringLiteral("REVENDA_FOTO"), kLogo},
                                          {QStringLiteral("ID_USUARIO"), 5}})};
    // Both NOME_VENDEDOR "Primeiro" and COD_VENDEDOR 905 point to user 5, not to user 6 (906).
    COMPARAR_TABELA(obtida, esperada);
}

// With the probe switched off, the sign-in must leave the device as it was.
void TstSincUsuarios::semConexao()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    const Valores antiga{{QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")},
                         {QStringLiteral("SENHA"), QStringLiteral("velha")},
                         {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")}};
    amb.inserirLocal(QStringLiteral("CONFIGURACAO"), antiga);
    amb.inserirLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas());
    // From here the probe reports no connection.
    amb.desligarSonda();

    amb.sinc().SincronizaUsuarios(QStringLiteral("ana@x.com"), QStringLiteral("Segredo1"));

    const Tabela cfg{amb.linhaLocal(QStringLiteral("CONFIGURACAO"), antiga)};
    // The old account, including the plain "velha", is unchanged.
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), cfg);
    const Tabela flags{amb.linhaLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas())};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flags);
    // Not even the central connection was touched.
    QVERIFY(!amb.sinc().connRemoto.connected());
}

// A device write that fails part-way (here the account row, refused by a
// trigger as a full disk would refuse it) leaves the former permission row
// and account as they were, not a device without permissions.
void TstSincUsuarios::escritaQueFalhaNaoDeixaMetade()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    prepararCentral(amb);
    // Two open gates that must survive the failed sign-in.
    const Valores antigas{{QStringLiteral("VENDAS"), QStringLiteral("S")}, {QStringLiteral("CONTAS"), QStringLiteral("S")}};
    amb.inserirLocal(QStringLiteral("USUARIOS_MODULOS"), antigas);
    amb.inserirLocal(QStringLiteral("CONFIGURACAO"), {{QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")},
                                                      {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Nome antigo")},
                                                      {QStringLiteral("COD_VENDEDOR"), 5}});
    // Snapshots taken before the triggers exist, to compare against after the failure.
    const Tabela flagsAntes = amb.lerLocal(QStringLiteral("USUARIOS_MODULOS"));
    const Tabela contaAntes = amb.lerLocal(QStringLiteral("CONFIGURACAO"));
    // One trigger per statement kind, so the account write fails whether it inserts a new row or
    // updates an existing one. RAISE(ABORT, ...) makes SQLite reject the statement with that
    // message.
    for (const char *quando : {"INSERT", "UPDATE"})
        amb.execLocal(QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE %1 ON CONFIGURACAO "
                                     "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                          .arg(QLatin1String(quando)));

    // The failure must reach the caller as an AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, amb.sinc().SincronizaUsuarios(QStringLiteral("ana@x.com"),
                                                                     QStringLiteral("Segredo1")));

    // The permission rows must equal the snapshot, so permission changes made in the same call
    // must not remain after the account write fails.
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flagsAntes);
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), contaAntes);
    // The device connection is usable afterwards: the next sign-in writes
    // both once the disk has room again.
    for (const char *quando : {"INSERT", "UPDATE"})
        amb.execLocal(QStringLiteral("DROP TRIGGER recusa_%1").arg(QLatin1String(quando)));
    // The same sign-in with nothing refusing the writes.
    amb.sinc().SincronizaUsuarios(QStringLiteral("ana@x.com"), QStringLiteral("Segredo1"));
    const Tabela flags{amb.linhaLocal(QStringLiteral("USUARIOS_MODULOS"), flagsEsperadas())};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), flags);
    // The account row now carries the central name instead of "Nome antigo".
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT NOME_VENDEDOR FROM CONFIGURACAO")).toString(),
             QStringLiteral("Ana Lima"));
}

QTEST_GUILESS_MAIN(TstSincUsuarios)
#include "tst_sinc_usuarios.moc"
