#include "RecusaCentral.h"

#include "DataSet.h"
#include "SqlConnection.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace RecusaCentral {

namespace {

// One value of the device row `guid` of `tabela`; null when there is none.
QVariant valor(SqlConnection &local, const QString &tabela, const QString &coluna, const QVariant &guid)
{
    if (guid.isNull())
        return {};
    try {
        QSqlQuery &q = local.statement(QStringLiteral("SELECT %1 FROM %2 WHERE GUID = ? ORDER BY rowid LIMIT 1")
                                           .arg(coluna, tabela));
        q.bindValue(0, guid);
        QVariant v;
        if (q.exec() && q.next())
            v = q.value(0);
        q.finish();
        return v;
    } catch (...) {
        return {};
    }
}

QString texto(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()).trimmed()
                                                      : v.toString().trimmed();
}

// A name as the message quotes it: in quotes, long ones shortened.
QString citar(const QString &s)
{
    QString t = s.simplified();
    if (t.size() > 60)
        t = t.left(57) + QStringLiteral("...");
    return QStringLiteral("\"%1\"").arg(t);
}

QString data(const QVariant &v)
{
    const QString s = texto(v);
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (dt.isValid())
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return s;
}

// "o cliente "RAZAO" (fantasia "FANTASIA")", from the customer's row.
QString cliente(SqlConnection &local, const QVariant &guidPessoa)
{
    const QString razao = texto(valor(local, QStringLiteral("PESSOAS"), QStringLiteral("RAZAO"), guidPessoa));
    const QString fantasia = texto(valor(local, QStringLiteral("PESSOAS"), QStringLiteral("FANTASIA"), guidPessoa));
    if (razao.isEmpty() && fantasia.isEmpty())
        return {};
    QString s = QStringLiteral("o cliente ") + citar(razao.isEmpty() ? fantasia : razao);
    if (!razao.isEmpty() && !fantasia.isEmpty() && fantasia != razao)
        s += QStringLiteral(" (fantasia %1)").arg(citar(fantasia));
    return s;
}

// "o pedido do cliente "X" de dd/MM/yyyy HH:mm", from the order's row.
QString pedido(SqlConnection &local, const QVariant &guidVenda)
{
    const QString nome = texto(valor(local, QStringLiteral("VENDAS"), QStringLiteral("CLIENTE_NOME"), guidVenda));
    const QString quando = data(valor(local, QStringLiteral("VENDAS"), QStringLiteral("DATA_EMISSAO"), guidVenda));
    if (nome.isEmpty() && quando.isEmpty())
        return {};
    QString s = QStringLiteral("o pedido");
    if (!nome.isEmpty())
        s += QStringLiteral(" do cliente ") + citar(nome);
    if (!quando.isEmpty())
        s += QStringLiteral(" de ") + quando;
    return s;
}

// What the user can look for on the screens; empty when the row says
// nothing more than its GUID.
QString registro(SqlConnection &local, const QString &tabela, const QVariant &guid)
{
    const QString t = tabela.toUpper();
    if (t == u"PESSOAS")
        return cliente(local, guid);
    if (t == u"PESSOAS_FONE" || t == u"PESSOAS_EMAIL") {
        const bool fone = t == u"PESSOAS_FONE";
        const QString contato = texto(valor(local, t, fone ? QStringLiteral("FONE") : QStringLiteral("EMAIL"), guid));
        const QString dono = cliente(local, valor(local, t, QStringLiteral("GUID_PESSOA"), guid));
        QString s = fone ? QStringLiteral("o telefone") : QStringLiteral("o e-mail");
        if (!contato.isEmpty())
            s += QLatin1Char(' ') + citar(contato);
        if (!dono.isEmpty())
            s += QStringLiteral(" d") + dono;   // "do cliente ..."
        return contato.isEmpty() && dono.isEmpty() ? QString() : s;
    }
    if (t == u"VENDAS")
        return pedido(local, guid);
    if (t == u"VENDAS_ITENS") {
        const QString produto = texto(valor(local, t, QStringLiteral("PRODUTO_DESCRICAO"), guid));
        const QString doPedido = pedido(local, valor(local, t, QStringLiteral("GUID_VENDA"), guid));
        QString s = QStringLiteral("o item");
        if (!produto.isEmpty())
            s += QLatin1Char(' ') + citar(produto);
        if (!doPedido.isEmpty())
            s += QStringLiteral(" d") + doPedido;   // "do pedido ..."
        return produto.isEmpty() && doPedido.isEmpty() ? QString() : s;
    }
    if (t == u"CONTAS_RECEBER") {
        const QString documento = texto(valor(local, t, QStringLiteral("DOCUMENTO"), guid));
        const QString dono = cliente(local, valor(local, t, QStringLiteral("GUID_PESSOA"), guid));
        QString s = QStringLiteral("a conta a receber");
        if (!documento.isEmpty())
            s += QLatin1Char(' ') + citar(documento);
        if (!dono.isEmpty())
            s += QStringLiteral(" d") + dono;
        return documento.isEmpty() && dono.isEmpty() ? QString() : s;
    }
    if (t == u"PRODUTOS") {
        const QString descricao = texto(valor(local, t, QStringLiteral("DESCRICAO"), guid));
        const QString barras = texto(valor(local, t, QStringLiteral("BARRAS"), guid));
        if (descricao.isEmpty() && barras.isEmpty())
            return {};
        QString s = QStringLiteral("o produto ") + citar(descricao.isEmpty() ? barras : descricao);
        if (!descricao.isEmpty() && !barras.isEmpty())
            s += QStringLiteral(" (código de barras %1)").arg(citar(barras));
        return s;
    }
    return {};
}

QString motivo(const QString &erro)
{
    if (erro.contains(QLatin1String("too long"), Qt::CaseInsensitive))
        return QStringLiteral("texto maior do que o servidor central aceita");
    if (erro.contains(QLatin1String("cannot be null"), Qt::CaseInsensitive))
        return QStringLiteral("campo obrigatório vazio");
    if (erro.contains(QLatin1String("out of range"), Qt::CaseInsensitive))
        return QStringLiteral("valor fora do que o servidor central aceita");
    if (erro.contains(QLatin1String("Incorrect"), Qt::CaseInsensitive))
        return QStringLiteral("valor que o servidor central não aceita");
    return {};
}

} // namespace

QString colunaCitada(const QString &erroServidor)
{
    // The column's name, after "column" and any `db`.`table`. prefix.
    static const QRegularExpression re(
        QStringLiteral("column\\s+(?:[`'\"]?[A-Za-z0-9_$]+[`'\"]?\\.)*[`'\"]?([A-Za-z0-9_$]+)[`'\"]?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(erroServidor);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

QString nomeDoCampo(const QString &tabela, const QString &coluna)
{
    static const QHash<QString, QString> nomes{
        {QStringLiteral("PESSOAS.RAZAO"), QStringLiteral("Razão social")},
        {QStringLiteral("PESSOAS.FANTASIA"), QStringLiteral("Fantasia")},
        {QStringLiteral("PESSOAS.CNPJ"), QStringLiteral("CNPJ ou CPF")},
        {QStringLiteral("PESSOAS.IE"), QStringLiteral("Inscrição ou RG")},
        {QStringLiteral("PESSOAS.LOGRADOURO"), QStringLiteral("Endereço")},
        {QStringLiteral("PESSOAS.NUMERO"), QStringLiteral("Número")},
        {QStringLiteral("PESSOAS.CEP"), QStringLiteral("CEP")},
        {QStringLiteral("PESSOAS.BAIRRO"), QStringLiteral("Bairro")},
        {QStringLiteral("PESSOAS_FONE.FONE"), QStringLiteral("Telefone")},
        {QStringLiteral("PESSOAS_EMAIL.EMAIL"), QStringLiteral("E-mail")},
        {QStringLiteral("VENDAS.ADICIONAIS"), QStringLiteral("Observações")},
        {QStringLiteral("VENDAS.CLIENTE_NOME"), QStringLiteral("Cliente")},
        {QStringLiteral("VENDAS_ITENS.PRODUTO_DESCRICAO"), QStringLiteral("Produto")},
        {QStringLiteral("CONTAS_RECEBER.DOCUMENTO"), QStringLiteral("Documento")},
        {QStringLiteral("CONTAS_RECEBER.OBSERVACAO"), QStringLiteral("Observações")},
        {QStringLiteral("PRODUTOS.BARRAS"), QStringLiteral("Codigo de barras")},
        {QStringLiteral("PRODUTOS.REFERENCIA"), QStringLiteral("Referencia")},
        {QStringLiteral("PRODUTOS.DESCRICAO"), QStringLiteral("Descricao")},
    };
    const QString c = coluna.toUpper();
    return nomes.value(tabela.toUpper() + QLatin1Char('.') + c, c);
}

QString mensagem(SqlConnection &local, const QString &tabela, const QVariant &guid, const QString &erroServidor)
{
    const QString oQue = registro(local, tabela, guid);
    const QString coluna = colunaCitada(erroServidor);
    QString s = QStringLiteral("Não foi possível enviar ");
    s += oQue.isEmpty() ? QStringLiteral("um registro de %1").arg(tabela) : oQue;
    if (!coluna.isEmpty()) {
        const QString campo = nomeDoCampo(tabela, coluna);
        s += campo == coluna ? QStringLiteral(", campo %1").arg(coluna)
                             : QStringLiteral(", campo %1 (%2)").arg(campo, coluna);
    }
    const QString porque = motivo(erroServidor);
    if (!porque.isEmpty())
        s += QStringLiteral(": ") + porque;
    s += QStringLiteral(". Corrija o registro no aparelho e sincronize de novo; os registros seguintes "
                        "ficam pendentes até lá.");
    s += QStringLiteral("\n\n%1, registro %2. Erro do servidor: %3")
             .arg(tabela, guid.isNull() ? QStringLiteral("sem GUID") : guid.toString(), erroServidor);
    return s;
}

} // namespace RecusaCentral
