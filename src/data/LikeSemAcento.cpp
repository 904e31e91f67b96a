#include "LikeSemAcento.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace LikeSemAcento {

namespace {

// Folded forms of the first 0x250 code points (Latin-1 and Latin
// Extended-A/B, where Portuguese and its neighbours live), built once.
constexpr char32_t kTabela = 0x250;

const std::array<char32_t, kTabela> &tabela()
{
    static const std::array<char32_t, kTabela> t = [] {
        std::array<char32_t, kTabela> out{};
        for (char32_t c = 0; c < kTabela; ++c) {
            char32_t d = QChar::toLower(c);
            const QChar qc(static_cast<char16_t>(d));
            if (qc.decompositionTag() == QChar::Canonical) {
                const QString dec = qc.decomposition();
                if (!dec.isEmpty())
                    d = QChar::toLower(dec.at(0).unicode());
            }
            out[c] = d;
        }
        return out;
    }();
    return t;
}

// Decodes one UTF-8 code point at `p` (not past `fim`); invalid bytes are
// taken one at a time as they are.
inline char32_t proximo(const unsigned char *&p, const unsigned char *fim)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
    } else {
        return b;
    }
    if (fim - p < extra)
        return b;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
    }
    for (int i = 0; i < extra; ++i)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

inline char32_t dobrarRapido(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c < kTabela)
        return tabela()[c];
    return QChar::toLower(c);
}

void decodificar(const unsigned char *texto, int bytes, std::vector<char32_t> &out)
{
    out.clear();
    const unsigned char *p = texto;
    const unsigned char *fim = texto + bytes;
    while (p < fim)
        out.push_back(dobrarRapido(proximo(p, fim)));
}

// Marks of the pattern: the wildcards, kept apart from literal characters.
constexpr char32_t kQualquerSequencia = 0xFFFFFFFF;
constexpr char32_t kUmCaractere = 0xFFFFFFFE;

// The pattern with its wildcards marked and escaped characters made literal.
void compilar(const std::vector<char32_t> &padrao, char32_t escape, bool temEscape, std::vector<char32_t> &out)
{
    out.clear();
    for (size_t i = 0; i < padrao.size(); ++i) {
        const char32_t c = padrao[i];
        if (temEscape && c == escape) {
            if (i + 1 < padrao.size())
                out.push_back(padrao[++i]);
            continue;
        }
        if (c == U'%') {
            if (out.empty() || out.back() != kQualquerSequencia)
                out.push_back(kQualquerSequencia);
        } else if (c == U'_') {
            out.push_back(kUmCaractere);
        } else {
            out.push_back(c);
        }
    }
}

// Wildcard match with one backtracking point (the last "%"): linear in
// practice for the "%chave%" searches of the screens.
bool casar(const std::vector<char32_t> &texto, const std::vector<char32_t> &padrao)
{
    size_t t = 0, p = 0;
    size_t estrela = SIZE_MAX, retorno = 0;
    while (t < texto.size()) {
        if (p < padrao.size() && padrao[p] == kQualquerSequencia) {
            estrela = p++;
            retorno = t;
        } else if (p < padrao.size() && (padrao[p] == kUmCaractere || padrao[p] == texto[t])) {
            ++p;
            ++t;
        } else if (estrela != SIZE_MAX) {
            p = estrela + 1;
            t = ++retorno;
        } else {
            return false;
        }
    }
    while (p < padrao.size() && padrao[p] == kQualquerSequencia)
        ++p;
    return p == padrao.size();
}

// A pattern as the matcher uses it; kept by the engine between the rows of
// one statement when the pattern does not change (auxdata).
struct PadraoCompilado {
    std::vector<char32_t> marcas;
    // "%literal%" (the screens' searches): a plain substring search.
    bool substring = false;
    std::vector<char32_t> literal;
    // The escape character it was compiled with.
    char32_t escape = 0;
    bool temEscape = false;
};

void preparar(PadraoCompilado &p, const unsigned char *padrao, int bytes, char32_t escape, bool temEscape)
{
    p.escape = escape;
    p.temEscape = temEscape;
    std::vector<char32_t> codigos;
    decodificar(padrao, bytes, codigos);
    compilar(codigos, escape, temEscape, p.marcas);
    const auto &m = p.marcas;
    p.substring = m.size() >= 2 && m.front() == kQualquerSequencia && m.back() == kQualquerSequencia
                  && std::none_of(m.begin() + 1, m.end() - 1,
                                  [](char32_t c) { return c == kQualquerSequencia || c == kUmCaractere; });
    if (p.substring)
        p.literal.assign(m.begin() + 1, m.end() - 1);
}

void liberarPadrao(void *p)
{
    delete static_cast<PadraoCompilado *>(p);
}

void funcaoLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape])
    const unsigned char *texto = sqlite3_value_text(argv[1]);
    const int bytesTexto = sqlite3_value_bytes(argv[1]);
    const unsigned char *padrao = sqlite3_value_text(argv[0]);
    const int bytesPadrao = sqlite3_value_bytes(argv[0]);
    if (!padrao || !texto) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    bool temEscape = false;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        if (!e) {
            sqlite3_result_null(ctx);
            return;
        }
        const int bytesEscape = sqlite3_value_bytes(argv[2]);
        const unsigned char *p = e;
        const unsigned char *fim = e + bytesEscape;
        if (bytesEscape == 0 || (escape = dobrarRapido(proximo(p, fim)), p != fim)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        temEscape = true;
    }
    auto *compilado = static_cast<PadraoCompilado *>(sqlite3_get_auxdata(ctx, 0));
    if (compilado && (compilado->temEscape != temEscape || compilado->escape != escape))
        compilado = nullptr;
    PadraoCompilado local;
    if (!compilado) {
        auto *novo = new PadraoCompilado;
        preparar(*novo, padrao, bytesPadrao, escape, temEscape);
        // The engine keeps it while the pattern stays the same, or frees it
        // at once (then `novo` is gone: use a copy).
        sqlite3_set_auxdata(ctx, 0, novo, liberarPadrao);
        compilado = static_cast<PadraoCompilado *>(sqlite3_get_auxdata(ctx, 0));
        if (!compilado) {
            preparar(local, padrao, bytesPadrao, escape, temEscape);
            compilado = &local;
        }
    }
    thread_local std::vector<char32_t> codigos;
    decodificar(texto, bytesTexto, codigos);
    bool casa;
    if (compilado->substring) {
        const auto &l = compilado->literal;
        casa = l.empty() || std::search(codigos.begin(), codigos.end(), l.begin(), l.end()) != codigos.end();
    } else {
        casa = casar(codigos, compilado->marcas);
    }
    sqlite3_result_int(ctx, casa ? 1 : 0);
}

std::vector<char32_t> codigos(QStringView s)
{
    std::vector<char32_t> out;
    for (char32_t c : s.toUcs4())
        out.push_back(dobrarRapido(c));
    return out;
}

} // namespace

char32_t dobrar(char32_t c)
{
    return dobrarRapido(c);
}

bool corresponde(QStringView texto, QStringView padrao, QChar escape)
{
    std::vector<char32_t> compilado;
    compilar(codigos(padrao), dobrarRapido(escape.unicode()), !escape.isNull(), compilado);
    return casar(codigos(texto), compilado);
}

QString literal(const QString &chave)
{
    // Only "%": everything, as the searches have always listed it.
    if (!chave.isEmpty() && std::all_of(chave.cbegin(), chave.cend(), [](QChar c) { return c == u'%'; }))
        return chave;
    QString out;
    out.reserve(chave.size() + 8);
    for (QChar c : chave) {
        if (c == u'%' || c == u'_' || c == Escape)
            out += Escape;
        out += c;
    }
    return out;
}

bool registrar(const QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    if (!driver)
        return false;
    const QVariant h = driver->handle();
    if (!h.isValid() || std::strcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    if (!handle)
        return false;
    tabela();   // built before any worker can race for it
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(handle, "like", 2, flags, nullptr, funcaoLike, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function(handle, "like", 3, flags, nullptr, funcaoLike, nullptr, nullptr) == SQLITE_OK;
}

} // namespace LikeSemAcento
