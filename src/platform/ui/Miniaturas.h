#pragma once
// Pictures of list rows: a stored picture decoded straight to the size it
// is drawn at, and a cache of such pictures bounded in memory, so that a
// list of thousands of rows with photos reads and decodes a picture only
// when its row is drawn and holds only the pictures drawn lately.

#include <QByteArray>
#include <QCache>
#include <QPixmap>

#include <functional>

// Decodes a stored picture scaled down to cover a square of `lado` pixels
// (proportions kept); a null pixmap when there is no readable picture.
QPixmap miniatura(const QByteArray &foto, int lado);

class CacheMiniaturas {
public:
    // `limiteKb`: the memory the scaled pictures may take, in kilobytes.
    explicit CacheMiniaturas(int limiteKb) : m_fotos(limiteKb) {}

    // The picture kept under `chave`; otherwise `ler()` gives the stored
    // bytes, which are decoded at `lado` pixels and kept. A row without a
    // picture is remembered too (as a null pixmap), so it is not read again.
    QPixmap obter(qint64 chave, int lado, const std::function<QByteArray()> &ler);
    void limpar() { m_fotos.clear(); }

    int decodificadas() const { return m_decodificadas; }
    int emCache() const { return int(m_fotos.count()); }

private:
    QCache<qint64, QPixmap> m_fotos;
    int m_decodificadas = 0;
};
