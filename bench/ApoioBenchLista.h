#pragma once
// Shared by the list benchmarks: the process's memory, and a set of
// distinct JPEG photos of about the same size.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QRandomGenerator>
#include <QVector>
#include <cmath>

namespace bench {

// "VmHWM" (peak) or "VmRSS" (current) of this process, in megabytes.
inline double memoriaMb(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.startsWith(campo)) {
            const QList<QByteArray> partes = linha.simplified().split(' ');
            return partes.value(1).toDouble() / 1024.0;
        }
    }
    return -1;
}

inline QByteArray jpegDeRuido(int lado, quint32 semente)
{
    QImage img(lado, lado, QImage::Format_RGB32);
    QRandomGenerator g(semente);
    const QRgb base = qRgb(g.bounded(256), g.bounded(256), g.bounded(256));
    for (int y = 0; y < lado; ++y) {
        QRgb *linha = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < lado; ++x) {
            const int r = qBound(0, qRed(base) + int(g.bounded(90)) - 45, 255);
            linha[x] = qRgb(r, (qGreen(base) + x) % 256, (qBlue(base) + y + int(g.bounded(60))) % 256);
        }
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, "jpg").write(img);
    return bytes;
}

// `quantas` different JPEG photos of about `bytes` bytes each.
inline QVector<QByteArray> fotosDe(int quantas, double bytes)
{
    int lado = 150;
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
        const double tamanho = jpegDeRuido(lado, 1).size();
        lado = qBound(40, int(lado * std::sqrt(bytes / tamanho)), 800);
    }
    QVector<QByteArray> fotos;
    for (int i = 0; i < quantas; ++i)
        fotos << jpegDeRuido(lado, quint32(i + 1));
    return fotos;
}

// Photo `i` of the set, made unique to row `i`: a comment segment right
// after the start marker makes its bytes its own, still a valid JPEG.
inline QByteArray fotoUnica(const QVector<QByteArray> &fotos, int i)
{
    QByteArray foto = fotos[i % fotos.size()];
    const QByteArray marca = QByteArray::number(i);
    QByteArray comentario("\xFF\xFE", 2);
    comentario.append(char(0)).append(char(marca.size() + 2)).append(marca);
    foto.insert(2, comentario);
    return foto;
}

} // namespace bench
