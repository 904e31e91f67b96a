#include "SincronizacaoTela.h"

#include "AppError.h"
#include "DmPrincipal.h"
#include "Form.h"
#include "Loading.h"
#include "Registry.h"
#include "Threads.h"

#include <QMetaObject>
#include <QPointer>

namespace SincronizacaoTela {

const QString kTituloFalha = QStringLiteral("Opss :(");
const QString kSemConexao = QStringLiteral("Não foi possível concluir a sincronização, verifique sua conexão e tente "
                                           "sincronizar novamente por favor");
const QString kFalhaPrimeiraLinha = QStringLiteral("Não foi possível concluir sua sincronização, tente novamente por favor");
const QString kAguarde = QStringLiteral("Aguarde, sincronizando informações");

QString mensagemFalha(const QString &erro)
{
    return kFalhaPrimeiraLinha + QStringLiteral("\r\n") + erro;
}

namespace {

const QString kOk = QStringLiteral("OK");
constexpr int kPausaFalhaMs = 1000;

// The dashboard refresh of the menu (the application layer, reached by
// name).
void atualizarCards()
{
    if (QObject *menu = Registry::get(QStringLiteral("frmMenu")))
        QMetaObject::invokeMethod(menu, "atualizaCards");
}

// Each screen's closing action, which returns the user to the menu.
void fechar(TForm *tela, TdmSinc::Execucao execucao)
{
    switch (execucao) {
    case TdmSinc::Execucao::Produtos:
        if (tela)
            tela->close();
        break;
    case TdmSinc::Execucao::Vendas:
        if (tela)
            tela->close();
        atualizarCards();
        break;
    default:
        atualizarCards();
        if (tela)
            tela->close();
        break;
    }
}

// Where the success dialog goes: the screen is closed by then, so the user
// sees it on the menu.
TFancyDialog *dialogoDeRetorno(TForm *tela)
{
    if (auto *menu = Registry::get<TForm>(QStringLiteral("frmMenu")))
        return menu->dialog();
    return tela ? tela->dialog() : nullptr;
}

void falhar(const QPointer<TForm> &tela, const QString &erro)
{
    TdmPrincipal *dm = dmPrincipal();
    Threads::Synchronize([] { TLoading::Hide(); });
    Threads::Synchronize([dm] {
        // The flags as the device holds them now; a failure here must not
        // hide the run's own error.
        try {
            dm->permissoes.reabrir();
        } catch (...) {
        }
    });
    // The pause before the message runs on the worker: the screen stays
    // responsive meanwhile.
    Threads::Sleep(kPausaFalhaMs);
    Threads::Synchronize([tela, erro, dm] {
        if (tela)
            tela->dialog()->Show(TIconDialog::Error, kTituloFalha, mensagemFalha(erro), kOk);
        dmSinc()->connRemoto.close();
    });
}

} // namespace

QThread *executar(TForm *tela, TdmSinc::Execucao execucao)
{
    TdmSinc *sinc = dmSinc();
    TdmPrincipal *dm = dmPrincipal();
    if (!tela || !sinc || !dm)
        return nullptr;
    if (!sinc->TemInternet()) {
        tela->dialog()->Show(TIconDialog::Error, kTituloFalha, kSemConexao, kOk);
        return nullptr;
    }
    TLoading::Show(tela, kAguarde);

    QPointer<TForm> alvo(tela);
    return Threads::CreateAnonymousThread([alvo, execucao, sinc, dm] {
        QString erro;
        try {
            sinc->iniciarExecucao();
            sinc->executar(TdmSinc::sequencia(execucao));
            Threads::Synchronize([dm] { dm->permissoes.reabrir(); });
            Threads::Synchronize([alvo, execucao, dm] {
                TLoading::Hide();
                dmSinc()->connRemoto.close();
                fechar(alvo, execucao);
            });
            Threads::Synchronize([alvo] {
                if (TFancyDialog *d = dialogoDeRetorno(alvo))
                    d->Show(TIconDialog::Success, QStringLiteral("Sucesso"), QStringLiteral("Dados Sincronizados!"), kOk);
            });
            return;
        } catch (const std::exception &e) {
            erro = errorMessage(e);
        } catch (...) {
            erro = QStringLiteral("Erro desconhecido");
        }
        falhar(alvo, erro);
    });
}

} // namespace SincronizacaoTela
