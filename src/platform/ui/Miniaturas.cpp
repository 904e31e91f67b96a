/*
 * Decodes a stored picture at reduced size, letting the image reader scale while it reads, and
 * caches the result under a row key. The cost of each cached picture is its pixel memory in
 * kilobytes, so the cache limit bounds memory.
 */
#include "Miniaturas.h"

#include <QBuffer>
#include <QImageReader>

QPixmap miniatura(const QByteArray &foto, int lado)
{
    if (foto.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(foto);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setAutoTransform(true);
    const QSize original = leitor.size();
    // Example: a 4000x3000 photo with lado 200 is read at 266x200, covering the square. A picture
    // no larger than lado in either direction keeps its size. An unknown size leads to a full
    // decode.
    if (original.isValid() && (original.width() > lado || original.height() > lado))
        leitor.setScaledSize(original.scaled(lado, lado, Qt::KeepAspectRatioByExpanding));
    const QImage imagem = leitor.read();
    if (imagem.isNull())
        return {};
    return QPixmap::fromImage(imagem);
}

QPixmap CacheMiniaturas::obter(qint64 chave, int lado, const std::function<QByteArray()> &ler)
{
    if (QPixmap *pm = m_fotos.object(chave))
        return *pm;
    auto *pm = new QPixmap(miniatura(ler(), lado));
    ++m_decodificadas;
    // The copy is taken before insertion because QCache deletes the object at once when its cost
    // exceeds the limit.
    const QPixmap copia = *pm;
    // Example: 266x200 at depth 32 gives 212800 bytes, so a cost of 207. A null pixmap still costs
    // 1. The qint64 product keeps large pictures from overflowing.
    const int custo = qMax(1, int(qint64(pm->width()) * pm->height() * pm->depth() / 8 / 1024));
    m_fotos.insert(chave, pm, custo);
    return copia;
}
