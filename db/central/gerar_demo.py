#!/usr/bin/env python3
"""Generates db/central/demo.sql: demo data for the central database.

Two companies share the database, as in production:

  * "Sabor do Campo", a food distributor in Curitiba (the demo company),
    with two salespeople, an inactive user, customers, a catalogue of about a
    hundred products, price tables, fixed prices and receivables;
  * "Casa Forte", a building-materials shop in Joinville, with its own user,
    customers, products, price tables and receivables.  None of its rows may
    ever reach a device signed in to the first company.

Sign-ins (password "demo123" for all):
  vendedor@demo.com.br   Carlos Vendedor, every permission
  restrito@demo.com.br   Renata Souza, some permissions denied
  inativo@demo.com.br    Paulo Antunes, ATIVO "Não" (access revoked)
  vendas@casaforte.com.br  Marcos Lima, second company

The output is deterministic (fixed seed, no clock, no external tools): running
the script again gives the same file byte for byte.  Only the Python standard
library is used; the company logos are small JPEG files encoded by the
baseline encoder below.

Usage: gerar_demo.py [--out PATH]   (default: demo.sql beside this script)
"""

import argparse
import datetime as dt
import math
import os
import random
import struct
import sys
import unicodedata
import uuid

SEED = 20261201
REF_DATE = dt.datetime(2026, 12, 1, 9, 0, 0)  # "today" of the demo data

rng = random.Random(SEED)


# ---------------------------------------------------------------------------
# Brazilian documents
# ---------------------------------------------------------------------------

def _mod11_digit(digits, weights):
    r = sum(d * w for d, w in zip(digits, weights)) % 11
    return 0 if r < 2 else 11 - r


def cpf_digits(base9):
    d = list(base9)
    d.append(_mod11_digit(d, range(10, 1, -1)))
    d.append(_mod11_digit(d, range(11, 1, -1)))
    return d


def cnpj_digits(base12):
    w1 = [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
    d = list(base12)
    d.append(_mod11_digit(d, w1))
    d.append(_mod11_digit(d, [6] + w1))
    return d


def cpf_valid(text):
    d = [int(c) for c in text if c.isdigit()]
    return len(d) == 11 and len(set(d)) > 1 and cpf_digits(d[:9]) == d


def cnpj_valid(text):
    d = [int(c) for c in text if c.isdigit()]
    return len(d) == 14 and len(set(d)) > 1 and cnpj_digits(d[:12]) == d


def mask_cpf(d):
    s = "".join(map(str, d))
    return f"{s[0:3]}.{s[3:6]}.{s[6:9]}-{s[9:11]}"


def mask_cnpj(d):
    s = "".join(map(str, d))
    return f"{s[0:2]}.{s[2:5]}.{s[5:8]}/{s[8:12]}-{s[12:14]}"


def new_cpf():
    while True:
        base = [rng.randint(0, 9) for _ in range(9)]
        if len(set(base)) > 2:
            return mask_cpf(cpf_digits(base))


def new_cnpj():
    while True:
        base = [rng.randint(0, 9) for _ in range(8)] + [0, 0, 0, 1]
        if len(set(base)) > 3:
            return mask_cnpj(cnpj_digits(base))


def ie_parana():
    """State registration of Paraná: 8 digits and 2 check digits (mod 11)."""
    d = [rng.randint(0, 9) for _ in range(8)]
    for weights in ([3, 2, 7, 6, 5, 4, 3, 2], [4, 3, 2, 7, 6, 5, 4, 3, 2]):
        r = sum(a * b for a, b in zip(d, weights)) % 11
        d.append(0 if r < 2 else 11 - r)
    s = "".join(map(str, d))
    return f"{s[0:3]}.{s[3:8]}-{s[8:10]}"


def ie_generic():
    s = "".join(str(rng.randint(0, 9)) for _ in range(9))
    return f"{s[0:3]}.{s[3:6]}.{s[6:9]}"


def rg():
    s = "".join(str(rng.randint(0, 9)) for _ in range(9))
    return f"{s[0:1]}.{s[1:4]}.{s[4:7]}-{s[7:9]}"


def ean13(prefix12):
    d = [int(c) for c in prefix12]
    s = sum(x * (3 if i % 2 else 1) for i, x in enumerate(d))
    return prefix12 + str((10 - s % 10) % 10)


def new_guid():
    """38-character GUID with braces, upper-case hexadecimal digits."""
    u = uuid.UUID(int=rng.getrandbits(128), version=4)
    return "{" + str(u).upper() + "}"


# ---------------------------------------------------------------------------
# Baseline JPEG encoder (stdlib only), used for the company logos
# ---------------------------------------------------------------------------

_ZIGZAG = [
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
]

_Q_LUMA = [
    16, 11, 10, 16, 24, 40, 51, 61,
    12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56,
    14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77,
    24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101,
    72, 92, 95, 98, 112, 100, 103, 99,
]

_Q_CHROMA = [
    17, 18, 24, 47, 99, 99, 99, 99,
    18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99,
    47, 66, 99, 99, 99, 99, 99, 99,
] + [99] * 32


def _scaled_quant(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def _huffman_table(symbols, length):
    """Canonical Huffman table giving every symbol a code of one length.

    Not the smallest possible output, but valid baseline JPEG and free of
    memorised tables: 12 DC symbols fit in 4-bit codes, the 162 AC symbols in
    8-bit codes, and neither uses the all-ones code.
    """
    assert len(symbols) < (1 << length)
    bits = [0] * 16
    bits[length - 1] = len(symbols)
    codes = {s: (i, length) for i, s in enumerate(symbols)}
    return bits, list(symbols), codes


_DC_SYMBOLS = list(range(12))
_AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size
                              for run in range(16) for size in range(1, 11)]
_DC_TABLE = _huffman_table(_DC_SYMBOLS, 4)
_AC_TABLE = _huffman_table(_AC_SYMBOLS, 8)

_COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
        for u in range(8)]
_C = [1 / math.sqrt(2)] + [1.0] * 7


def _fdct(block):
    """2-D DCT-II of an 8x8 block (row-major list of 64 level-shifted values)."""
    tmp = [0.0] * 64
    for y in range(8):
        row = block[y * 8:(y + 1) * 8]
        for u in range(8):
            cu = _COS[u]
            tmp[y * 8 + u] = sum(row[x] * cu[x] for x in range(8))
    out = [0.0] * 64
    for u in range(8):
        col = [tmp[y * 8 + u] for y in range(8)]
        for v in range(8):
            cv = _COS[v]
            out[v * 8 + u] = 0.25 * _C[u] * _C[v] * sum(col[y] * cv[y] for y in range(8))
    return out


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def write(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0x00)
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.write((1 << (8 - self.n)) - 1, 8 - self.n)


def _magnitude(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


def encode_jpeg(width, height, pixels, quality=90):
    """Encodes RGB pixels (list of rows of (r, g, b)) as a baseline JFIF JPEG."""
    qt = [_scaled_quant(_Q_LUMA, quality), _scaled_quant(_Q_CHROMA, quality)]

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    out = bytearray(b"\xff\xd8")
    out += segment(0xE0, b"JFIF\x00" + struct.pack(">BBBHHBB", 1, 1, 0, 1, 1, 0, 0))
    for i, table in enumerate(qt):
        out += segment(0xDB, bytes([i]) + bytes(table[z] for z in _ZIGZAG))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3)
                   + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for tc_th, (bits, symbols, _) in ((0x00, _DC_TABLE), (0x10, _AC_TABLE),
                                      (0x01, _DC_TABLE), (0x11, _AC_TABLE)):
        out += segment(0xC4, bytes([tc_th]) + bytes(bits) + bytes(symbols))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))

    # Colour conversion (JFIF YCbCr), edge pixels repeated to whole blocks.
    planes = [[], [], []]
    for y in range((height + 7) // 8 * 8):
        src = pixels[min(y, height - 1)]
        rows = ([], [], [])
        for x in range((width + 7) // 8 * 8):
            r, g, b = src[min(x, width - 1)]
            rows[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            rows[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            rows[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
        for p in range(3):
            planes[p].append(rows[p])

    bw = _BitWriter()
    _, _, dc_codes = _DC_TABLE
    _, _, ac_codes = _AC_TABLE
    prev_dc = [0, 0, 0]
    for by in range(0, len(planes[0]), 8):
        for bx in range(0, len(planes[0][0]), 8):
            for comp in range(3):
                plane = planes[comp]
                block = [plane[by + y][bx + x] for y in range(8) for x in range(8)]
                coef = _fdct(block)
                q = qt[0 if comp == 0 else 1]
                zz = [int(math.floor(coef[z] / q[z] + 0.5)) for z in _ZIGZAG]
                diff = zz[0] - prev_dc[comp]
                prev_dc[comp] = zz[0]
                size, bits = _magnitude(diff)
                bw.write(*dc_codes[size])
                if size:
                    bw.write(bits, size)
                run = 0
                for value in zz[1:]:
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        bw.write(*ac_codes[0xF0])
                        run -= 16
                    size, bits = _magnitude(value)
                    bw.write(*ac_codes[(run << 4) | size])
                    bw.write(bits, size)
                    run = 0
                if run:
                    bw.write(*ac_codes[0x00])
    bw.flush()
    out += bw.out
    out += b"\xff\xd9"
    return bytes(out)


_FONT = {  # 5x7 block letters
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
}


def logo(initials, background, stripe, ink, width=160, height=100):
    """A 160x100 logo: coloured card, a stripe, and the initials in block letters."""
    px = [[background] * width for _ in range(height)]
    for y in range(height - 16, height - 10):
        px[y] = [stripe] * width
    for y in range(4, height - 4):            # thin frame
        for x in (4, 5, width - 6, width - 5):
            px[y][x] = stripe
    for x in range(4, width - 4):
        for y in (4, 5, height - 6, height - 5):
            px[y][x] = stripe
    cell, gap = 7, 7
    text_w = len(initials) * 5 * cell + (len(initials) - 1) * gap
    x0 = (width - text_w) // 2
    y0 = (height - 16 - 7 * cell) // 2 + 2
    for i, ch in enumerate(initials):
        glyph = _FONT[ch]
        gx = x0 + i * (5 * cell + gap)
        for gy, line in enumerate(glyph):
            for gx_i, on in enumerate(line):
                if on == "#":
                    for yy in range(cell):
                        row = px[y0 + gy * cell + yy]
                        for xx in range(cell):
                            row[gx + gx_i * cell + xx] = ink
    return encode_jpeg(width, height, px, quality=90)


# ---------------------------------------------------------------------------
# Reference data
# ---------------------------------------------------------------------------

# name: IBGE code, phone area code, CEP prefix (or choice of prefixes), districts
CITIES = {
    "Curitiba": (4106902, "41", ("80", "81", "82"), ["Centro", "Batel", "Água Verde", "Portão",
                                      "Boqueirão", "Cajuru", "Santa Felicidade",
                                      "Bacacheri", "Cabral", "Xaxim", "Pinheirinho",
                                      "Rebouças", "Sítio Cercado"]),
    "São José dos Pinhais": (4125506, "41", "830", ["Centro", "Afonso Pena", "Cidade Jardim"]),
    "Colombo": (4105805, "41", "834", ["Centro", "Maracanã", "Guaraituba"]),
    "Pinhais": (4119152, "41", "833", ["Centro", "Emiliano Perneta", "Weissópolis"]),
    "Araucária": (4101804, "41", "837", ["Centro", "Costeira", "Capela Velha"]),
    "Campo Largo": (4104204, "41", "836", ["Centro", "Vila Bancária"]),
    "Ponta Grossa": (4119905, "42", "840", ["Centro", "Uvaranas", "Oficinas"]),
    "Londrina": (4113700, "43", "860", ["Centro", "Gleba Palhano", "Jardim Higienópolis"]),
    "Maringá": (4115200, "44", "870", ["Zona 01", "Zona 07", "Jardim Alvorada"]),
    "Cascavel": (4104808, "45", "858", ["Centro", "Neva", "Cancelli"]),
    "Joinville": (4209102, "47", "892", ["Centro", "América", "Glória", "Boa Vista", "Costa e Silva"]),
    "Jaraguá do Sul": (4208906, "47", "892", ["Centro", "Vila Nova", "Baependi"]),
    "Blumenau": (4202404, "47", "890", ["Centro", "Velha", "Garcia", "Itoupava Norte"]),
    "Itajaí": (4208203, "47", "883", ["Centro", "Fazenda", "São Vicente"]),
    "Florianópolis": (4205407, "48", "880", ["Centro", "Trindade", "Estreito"]),
    "São Paulo": (3550308, "11", ("01", "02", "03", "04", "05"), ["Mooca", "Pinheiros", "Santana", "Vila Mariana"]),
}

STREETS = [
    "Rua XV de Novembro", "Avenida Sete de Setembro", "Rua Marechal Deodoro",
    "Rua Desembargador Westphalen", "Avenida República Argentina", "Rua João Negrão",
    "Rua Padre Anchieta", "Avenida Manoel Ribas", "Rua Brigadeiro Franco",
    "Rua das Flores", "Rua Tiradentes", "Avenida Brasil", "Rua Santos Dumont",
    "Rua Dom Pedro II", "Rua Barão do Rio Branco", "Rua Mateus Leme",
    "Avenida Getúlio Vargas", "Rua Emiliano Perneta", "Rua Carlos de Carvalho",
    "Travessa Nestor de Castro", "Rua Visconde de Guarapuava", "Alameda Princesa Izabel",
]

FIRST_NAMES = [
    "Ana Paula", "João", "Maria", "José Carlos", "Fernanda", "Ricardo", "Juliana",
    "Marcos", "Patrícia", "Luiz Fernando", "Camila", "Rafael", "Cláudia", "Eduardo",
    "Luciana", "André", "Simone", "Rodrigo", "Aline", "Sérgio", "Gabriela", "Antônio",
    "Daniela", "Fábio", "Tatiane", "Márcio", "Vanessa", "Leandro", "Roseli", "Gustavo",
]
LAST_NAMES = [
    "Silva", "Santos", "Oliveira", "Souza", "Pereira", "Ferreira", "Almeida", "Costa",
    "Rodrigues", "Gomes", "Martins", "Ribeiro", "Carvalho", "Lopes", "Barbosa",
    "Kowalski", "Schmitt", "Wojcik", "Bertoldi", "Zanlorenzi", "Müller", "Conceição",
    "Araújo", "Nascimento", "Moreira", "Fagundes",
]
MAIL_DOMAINS = ["gmail.com", "hotmail.com", "outlook.com", "yahoo.com.br", "uol.com.br"]


def slug(text):
    t = unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode().lower()
    return "".join(c for c in t if c.isalnum())


def person_name():
    return f"{rng.choice(FIRST_NAMES)} {rng.choice(LAST_NAMES)} {rng.choice(LAST_NAMES)}"


def random_dt(start, end, business_hours=True):
    span = int((end - start).total_seconds() // 60)
    d = start + dt.timedelta(minutes=rng.randint(0, span))
    if business_hours:
        d = d.replace(hour=rng.randint(8, 17), minute=rng.choice([0, 5, 10, 15, 20, 30, 40, 45, 50]), second=0)
    return d.replace(microsecond=0)


def cep(prefix):
    if isinstance(prefix, tuple):
        prefix = rng.choice(prefix)
    digits = prefix + "".join(str(rng.randint(0, 9)) for _ in range(8 - len(prefix)))
    return f"{digits[:5]}-{digits[5:]}"


def mobile(ddd):
    return f"({ddd}) 9 {rng.randint(8801, 9999):04d}-{rng.randint(0, 9999):04d}"


def landline(ddd):
    return f"({ddd}) {rng.randint(3001, 3999):04d}-{rng.randint(0, 9999):04d}"


# ---------------------------------------------------------------------------
# SQL output
# ---------------------------------------------------------------------------

class Raw(str):
    """A literal already in SQL form."""


def sql_value(v):
    if v is None:
        return "NULL"
    if isinstance(v, Raw):
        return str(v)
    if isinstance(v, bool):
        raise TypeError("booleans are not used in this schema")
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return f"{v:.2f}"
    if isinstance(v, dt.datetime):
        return "'" + v.strftime("%Y-%m-%d %H:%M:%S") + "'"
    if isinstance(v, dt.date):
        return "'" + v.strftime("%Y-%m-%d") + " 00:00:00'"
    if isinstance(v, bytes):
        return "X'" + v.hex().upper() + "'"
    if isinstance(v, str):
        # Only the quote needs doubling: no text here holds a backslash, so
        # the literal means the same with and without NO_BACKSLASH_ESCAPES.
        assert "\\" not in v, v
        return "'" + v.replace("'", "''") + "'"
    raise TypeError(type(v))


def insert(out, table, rows, chunk=25):
    if not rows:
        return
    cols = list(rows[0].keys())
    for r in rows:
        assert list(r.keys()) == cols, (table, r)
    out.append(f"\n-- {table}: {len(rows)} rows")
    for i in range(0, len(rows), chunk):
        part = rows[i:i + chunk]
        out.append(f"INSERT INTO {table} ({', '.join(cols)}) VALUES")
        lines = ["  (" + ", ".join(sql_value(r[c]) for c in cols) + ")" for r in part]
        out.append(",\n".join(lines) + ";")


# ---------------------------------------------------------------------------
# Companies
# ---------------------------------------------------------------------------

def company_cnpj(base8):
    return "".join(map(str, cnpj_digits([int(c) for c in base8] + [0, 0, 0, 1])))


EMPRESA1 = company_cnpj("27450318")   # Sabor do Campo (demo company)
EMPRESA2 = company_cnpj("31906254")   # Casa Forte (second company)


def build_emitentes():
    return [
        dict(ID=1, CNPJ=EMPRESA1, RAZAO="Sabor do Campo Distribuidora de Alimentos Ltda",
             FANTASIA="Sabor do Campo", IE=ie_parana(), CEP="81050-120", ID_IBGE=4106902,
             BAIRRO="Portão", LOGRADOURO="Rua João Bettega", NUMERO="1820",
             FONE="(41) 3045-7700", EMAIL="contato@sabordocampo.com.br",
             REVENDA_FOTO=logo("SC", (27, 94, 32), (249, 168, 37), (255, 255, 255))),
        dict(ID=2, CNPJ=EMPRESA2, RAZAO="Casa Forte Materiais de Construção Ltda",
             FANTASIA="Casa Forte", IE=ie_generic(), CEP="89204-310", ID_IBGE=4209102,
             BAIRRO="América", LOGRADOURO="Rua Blumenau", NUMERO="455",
             FONE="(47) 3422-1190", EMAIL="atendimento@casaforte.com.br",
             REVENDA_FOTO=logo("CF", (21, 43, 92), (230, 81, 0), (255, 183, 77))),
    ]


def build_usuarios():
    cad = dt.datetime(2025, 3, 10, 14, 0, 0)
    users = [
        (1, "Carlos Vendedor", "vendedor@demo.com.br", "Sim", EMPRESA1),
        (2, "Renata Souza", "restrito@demo.com.br", "Sim", EMPRESA1),
        (3, "Paulo Antunes", "inativo@demo.com.br", "Não", EMPRESA1),
        (4, "Marcos Lima", "vendas@casaforte.com.br", "Sim", EMPRESA2),
    ]
    return [dict(ID=i, USUARIO=n, EMAIL=e, SENHA="demo123", ATIVO=a, EMITENTE_CNPJ=c,
                 DATA_CADASTRO=cad + dt.timedelta(days=17 * i)) for i, n, e, a, c in users]


FLAGS = ["VENDAS", "VENDAS_ADICIONAR", "VENDAS_EDITAR", "VENDAS_EXCLUIR", "PESSOAS",
         "PESSOAS_ADICIONAR", "PESSOAS_EDITAR", "ESTOQUE", "ESTOQUE_ADICIONAR",
         "TABELA_PRECO", "RECEBER", "RECEBER_EDITAR"]


def build_modulos():
    def row(i, cnpj, user, code, denied=()):
        r = dict(ID=i, EMITENTE_CNPJ=cnpj, ID_USUARIO=user, VENDAS_ID_PESSOA=code)
        for f in FLAGS:
            r[f] = "N" if f in denied else "S"
        return r
    return [
        row(1, EMPRESA1, 1, 901),
        row(2, EMPRESA1, 2, 902, denied=("ESTOQUE", "ESTOQUE_ADICIONAR", "VENDAS_EXCLUIR",
                                         "PESSOAS_EDITAR", "RECEBER_EDITAR", "TABELA_PRECO")),
        row(3, EMPRESA1, 3, 903),
        row(4, EMPRESA2, 4, 911),
    ]


COMPANY1_CUSTOMERS = [
    ("Mercado Bom Preço Ltda", "Mercado Bom Preço"),
    ("Panificadora Trigo de Ouro Ltda", "Padaria Trigo de Ouro"),
    ("Supermercado Vila Verde Ltda", "Super Vila Verde"),
    ("Empório São Francisco Comércio de Alimentos Ltda", "Empório São Francisco"),
    ("Mercearia Dona Zenaide ME", "Mercearia da Zenaide"),
    ("Restaurante Sabor Caseiro Ltda", "Sabor Caseiro"),
    ("Lanchonete Esquina do Lanche Ltda", "Esquina do Lanche"),
    ("Atacadão Boa Vista Comércio Ltda", "Atacadão Boa Vista"),
    ("Minimercado Araucária Ltda", "Mini Araucária"),
    ("Cantina Nonna Rosa Ltda", "Cantina Nonna Rosa"),
    ("Hortifrúti Campo Belo Ltda", "Hortifrúti Campo Belo"),
    ("Empório D'Angelo Ltda", "Empório D'Angelo"),
    ("Armazém do Sítio Comércio de Alimentos Ltda", "Armazém do Sítio"),
    ("Pizzaria Forno a Lenha Ltda", "Forno a Lenha"),
    ("Conveniência Posto Estrela Ltda", "Conveniência Estrela"),
    ("Mercado Família Schneider Ltda", "Mercado Schneider"),
    ("Confeitaria Doce Encanto Ltda", "Doce Encanto"),
    ("Mercado Central do Bairro Ltda", "Mercado Central"),
    ("Bar e Petiscaria Tropeiro Ltda", "Bar do Tropeiro"),
    ("Supermercado Kowalski Ltda", "Super Kowalski"),
    ("Cozinha Industrial Bem Servir Ltda", "Bem Servir"),
    ("Açougue e Mercearia Gaúcho Ltda", "Açougue Gaúcho"),
]
COMPANY1_CITIES = (["Curitiba"] * 10 + ["São José dos Pinhais", "Colombo", "Pinhais",
                   "Araucária", "Campo Largo", "Ponta Grossa", "Londrina", "Maringá",
                   "Cascavel", "Joinville", "Florianópolis", "São Paulo"])

COMPANY2_CUSTOMERS = [
    ("Construtora Alicerce Ltda", "Alicerce Construções"),
    ("Marcenaria Pinheiro Ltda", "Marcenaria Pinheiro"),
    ("Elétrica Faísca Instalações Ltda", "Elétrica Faísca"),
]
COMPANY2_CITIES = ["Joinville", "Joinville", "Jaraguá do Sul", "Blumenau", "Itajaí"]


class Counter:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


def build_people(cnpj, companies, n_individuals, cities, inactive_every, ids, fone_ids, email_ids):
    pessoas, fones, emails = [], [], []
    entries = [("J", r, f) for r, f in companies] + [("F", None, None)] * n_individuals
    # Interleave companies and individuals so both kinds are spread over the list.
    rng.shuffle(entries)
    for n, (tipo, razao, fantasia) in enumerate(entries, start=1):
        pid = ids()
        guid = new_guid()
        city = rng.choice(cities)
        ibge, ddd, cep_prefix, districts = CITIES[city]
        contato = person_name()
        if tipo == "F":
            razao = person_name()
            fantasia = razao.split(" ")[0] if rng.random() < 0.5 else None
            doc = new_cpf()
            ie = rg() if rng.random() < 0.6 else None
        else:
            doc = new_cnpj()
            ie = ie_parana() if ibge // 100000 == 41 else ie_generic()
        ativo = "N" if n % inactive_every == 0 else "S"
        cadastro = random_dt(dt.datetime(2021, 2, 1), REF_DATE - dt.timedelta(days=20))

        # Telephones: most have a mobile, companies also a landline, a few none.
        numbers = []
        if n % 11 != 5:
            numbers.append(mobile(ddd))
        if tipo == "J":
            numbers.append(landline(ddd))
        first_fone = None
        for num in numbers:
            fid = fone_ids()
            first_fone = first_fone or fid
            fones.append(dict(ID=fid, GUID=new_guid(), GUID_PESSOA=guid, ID_PESSOA=pid,
                              FONE=num, TIPO="Telefone", SINCRONIZAR_REGISTRO=0,
                              EMITENTE_CNPJ=cnpj))
        # E-mail addresses: one each, none for some individuals.
        addresses = []
        if tipo == "J":
            addresses.append(f"compras@{slug(fantasia)}.com.br")
            if n % 4 == 0:
                addresses.append(f"financeiro@{slug(fantasia)}.com.br")
        elif n % 6 != 2:
            parts = razao.split(" ")
            addresses.append(f"{slug(parts[0])}.{slug(parts[-1])}@{rng.choice(MAIL_DOMAINS)}")
        first_email = None
        for addr in addresses:
            eid = email_ids()
            first_email = first_email or eid
            emails.append(dict(ID=eid, GUID=new_guid(), GUID_PESSOA=guid, ID_PESSOA=pid,
                               EMAIL=addr, TIPO="Email", SINCRONIZAR_REGISTRO=0,
                               EMITENTE_CNPJ=cnpj))

        agendar = (random_dt(REF_DATE + dt.timedelta(days=2), REF_DATE + dt.timedelta(days=40))
                   if n % 3 == 0 else None)
        contatos = None
        if n % 4 == 1:
            visita = random_dt(REF_DATE - dt.timedelta(days=60), REF_DATE - dt.timedelta(days=3))
            contatos = (f"{visita:%d/%m/%Y} - Visita do vendedor; pedido de reposição combinado.\n"
                        f"{visita + dt.timedelta(days=1):%d/%m/%Y} - Retorno por telefone com {contato.split(' ')[0]}.").encode()
        obs = None
        if n % 5 == 2:
            obs = rng.choice(["Entregar somente pela manhã.",
                              "Recebimento de mercadoria de terça a sexta.",
                              "Cliente prefere boleto com vencimento no dia 10.",
                              "Descarga pelos fundos, portão azul."]).encode()
        limite = None if n % 9 == 4 else float(rng.randint(4, 40) * 500 if tipo == "J"
                                                else rng.randint(1, 6) * 500)
        cobra = rng.random() < 0.6
        pessoas.append(dict(
            ID=pid, GUID=guid, SINCRONIZAR_REGISTRO=0, SELECIONADO="N", CADASTRO=cadastro,
            TIPO=tipo, RAZAO=razao, CNPJ=doc, IE=ie, FANTASIA=fantasia, RELACAO="Cliente",
            ID_FONE=first_fone, ID_EMAIL=first_email, CEP=cep(cep_prefix), ID_IBGE=ibge,
            BAIRRO=rng.choice(districts), LOGRADOURO=rng.choice(STREETS),
            NUMERO=str(rng.randint(12, 3999)) if n % 13 != 7 else "s/n",
            AGENDAR_CONTATO=agendar,
            NOME_CONTATO=(contato if tipo == "J" else None),
            CREDITO_LIMITE=limite,
            FUNDACAO=(dt.datetime(rng.randint(1978, 2021), rng.randint(1, 12), rng.randint(1, 28))
                      if tipo == "J" else None),
            CONTATOS_REALIZADOS=contatos, OBS=obs, FOTO=None, ATIVO=ativo,
            SIMPLES_MEI="S" if tipo == "J" and rng.random() < 0.5 else "N",
            ISENTO="S" if tipo == "F" else "N",
            NAO_CONTRIBUINTE="S" if tipo == "F" else "N",
            COBRANCA_ANTES=3 if cobra else 0,
            COBRANCA_ANTES_EMAIL="S" if cobra else "N",
            COBRANCA_ANTES_WHATS="S" if cobra and first_fone else "N",
            COBRANCA_VENCIMENTO_EMAIL="S" if cobra else "N",
            COBRANCA_VENCIMENTO_WHATS="N",
            COBRANCA_APOS=5 if cobra else 0,
            COBRANCA_APOS_EMAIL="S" if cobra else "N",
            COBRANCA_APOS_WHATS="S" if cobra and first_fone else "N",
            EMITENTE_CNPJ=cnpj))
    return pessoas, fones, emails


# Units of measure and categories of the central system (codes only).
UN, KG, CX, FD, PCT, LT, SC, M3, MIL, M = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10

# description, reference, unit, sale price, category, NCM
COMPANY1_PRODUCTS = [
    ("Arroz Branco Tipo 1 5 kg", "ARZ-BR-5", PCT, 27.90, 1, "10063021"),
    ("Arroz Branco Tipo 1 1 kg", "ARZ-BR-1", PCT, 6.49, 1, "10063021"),
    ("Arroz Parboilizado Tipo 1 5 kg", "ARZ-PB-5", PCT, 26.50, 1, "10063011"),
    ("Arroz Integral 1 kg", "ARZ-INT-1", PCT, 8.79, 1, "10062020"),
    ("Feijão Carioca Tipo 1 1 kg", "FEI-CAR-1", PCT, 8.99, 1, "07133399"),
    ("Feijão Preto Tipo 1 1 kg", "FEI-PRE-1", PCT, 9.49, 1, "07133319"),
    ("Feijão Carioca Tipo 1 Fardo 10 x 1 kg", "FEI-CAR-FD", FD, 86.90, 1, "07133399"),
    ("Açúcar Cristal 5 kg", "ACU-CRI-5", PCT, 22.90, 1, "17019900"),
    ("Açúcar Refinado 1 kg", "ACU-REF-1", PCT, 5.69, 1, "17019900"),
    ("Açúcar Mascavo 500 g", "ACU-MAS-500", PCT, 9.90, 1, "17011400"),
    ("Café Torrado e Moído Tradicional 500 g", "CAF-TRA-500", PCT, 21.90, 1, "09012100"),
    ("Café Torrado e Moído Extraforte 500 g", "CAF-EXT-500", PCT, 22.90, 1, "09012100"),
    ("Café Torrado e Moído Tradicional 250 g", "CAF-TRA-250", PCT, 11.90, 1, "09012100"),
    ("Café Solúvel Granulado 200 g", "CAF-SOL-200", UN, 19.90, 1, "21011110"),
    ("Óleo de Soja 900 ml", "OLE-SOJ-900", UN, 7.49, 1, "15079011"),
    ("Óleo de Soja Caixa 20 x 900 ml", "OLE-SOJ-CX", CX, 142.00, 1, "15079011"),
    ("Azeite de Oliva Extravirgem 500 ml", "AZE-EV-500", UN, 39.90, 1, "15092000"),
    ("Farinha de Trigo Tipo 1 5 kg", "FAR-TRI-5", PCT, 23.90, 1, "11010010"),
    ("Farinha de Trigo Tipo 1 1 kg", "FAR-TRI-1", PCT, 5.29, 1, "11010010"),
    ("Farinha de Mandioca Torrada 1 kg", "FAR-MAN-1", PCT, 7.90, 1, "11062000"),
    ("Fubá Mimoso 1 kg", "FUB-MIM-1", PCT, 4.79, 1, "11022000"),
    ("Macarrão Espaguete com Ovos 500 g", "MAC-ESP-500", PCT, 4.99, 1, "19021100"),
    ("Macarrão Parafuso com Ovos 500 g", "MAC-PAR-500", PCT, 4.99, 1, "19021100"),
    ("Macarrão Instantâneo Galinha 85 g", "MAC-INS-85", UN, 1.89, 1, "19023000"),
    ("Molho de Tomate Tradicional Sachê 300 g", "MOL-TOM-300", UN, 2.79, 1, "21032010"),
    ("Extrato de Tomate 340 g", "EXT-TOM-340", UN, 5.49, 1, "20029090"),
    ("Sal Refinado Iodado 1 kg", "SAL-REF-1", PCT, 2.99, 1, "25010020"),
    ("Sal Grosso para Churrasco 1 kg", "SAL-GRO-1", PCT, 3.49, 1, "25010090"),
    ("Milho Verde em Conserva 170 g", "MIL-CON-170", UN, 3.99, 1, "20058000"),
    ("Ervilha em Conserva 170 g", "ERV-CON-170", UN, 3.79, 1, "20054000"),
    ("Sardinha em Óleo 125 g", "SAR-OLE-125", UN, 6.99, 1, "16041310"),
    ("Atum Sólido em Óleo 170 g", "ATU-SOL-170", UN, 12.90, 1, "16041410"),
    ("Biscoito Cream Cracker 400 g", "BIS-CRA-400", PCT, 6.29, 1, "19053100"),
    ("Biscoito Maisena 400 g", "BIS-MAI-400", PCT, 5.99, 1, "19053100"),
    ("Biscoito Recheado Chocolate 140 g", "BIS-REC-140", PCT, 2.99, 1, "19053100"),
    ("Achocolatado em Pó 400 g", "ACH-PO-400", UN, 8.99, 1, "18069000"),
    ("Aveia em Flocos Finos 500 g", "AVE-FLO-500", UN, 7.49, 1, "11041200"),
    ("Vinagre de Álcool 750 ml", "VIN-ALC-750", UN, 2.89, 1, "22090000"),
    ("Maionese Tradicional 500 g", "MAI-TRA-500", UN, 9.49, 1, "21039021"),
    ("Ketchup Tradicional 400 g", "KET-TRA-400", UN, 8.29, 1, "21032010"),
    ("Erva-Mate para Chimarrão 1 kg", "ERV-MAT-1", PCT, 19.90, 1, "09030090"),
    ("Fermento Biológico Seco 125 g", "FER-BIO-125", UN, 8.90, 1, "21021090"),
    ("Leite UHT Integral 1 L", "LEI-INT-1", UN, 5.29, 3, "04012010"),
    ("Leite UHT Desnatado 1 L", "LEI-DES-1", UN, 5.49, 3, "04011010"),
    ("Leite UHT Integral Caixa 12 x 1 L", "LEI-INT-CX", CX, 61.90, 3, "04012010"),
    ("Leite Condensado 395 g", "LEI-CON-395", UN, 6.99, 3, "04029900"),
    ("Creme de Leite 200 g", "CRE-LEI-200", UN, 3.99, 3, "04015010"),
    ("Manteiga com Sal 200 g", "MAN-SAL-200", UN, 13.90, 3, "04051000"),
    ("Margarina com Sal 500 g", "MAR-SAL-500", UN, 8.49, 3, "15171000"),
    ("Queijo Muçarela Fatiado kg", "QUE-MUC-KG", KG, 44.90, 6, "04069020"),
    ("Queijo Prato Fatiado kg", "QUE-PRA-KG", KG, 47.90, 6, "04069030"),
    ("Presunto Cozido Fatiado kg", "PRE-COZ-KG", KG, 32.90, 6, "16024100"),
    ("Mortadela Tradicional kg", "MOR-TRA-KG", KG, 19.90, 6, "16010000"),
    ("Salsicha Hot Dog kg", "SAL-HOT-KG", KG, 15.90, 6, "16010000"),
    ("Linguiça Toscana kg", "LIN-TOS-KG", KG, 24.90, 6, "16010000"),
    ("Iogurte Natural Integral 170 g", "IOG-NAT-170", UN, 3.49, 3, "04032000"),
    ("Requeijão Cremoso 200 g", "REQ-CRE-200", UN, 9.90, 3, "04061090"),
    ("Refrigerante Cola 2 L", "REF-COL-2", UN, 9.99, 2, "22021000"),
    ("Refrigerante Guaraná 2 L", "REF-GUA-2", UN, 8.49, 2, "22021000"),
    ("Refrigerante Guaraná Fardo 6 x 2 L", "REF-GUA-FD", FD, 47.90, 2, "22021000"),
    ("Refrigerante Laranja Lata 350 ml", "REF-LAR-350", UN, 3.99, 2, "22021000"),
    ("Água Mineral sem Gás 500 ml", "AGU-SG-500", UN, 1.99, 2, "22011000"),
    ("Água Mineral sem Gás Fardo 12 x 500 ml", "AGU-SG-FD", FD, 19.90, 2, "22011000"),
    ("Água Mineral com Gás 500 ml", "AGU-CG-500", UN, 2.49, 2, "22011000"),
    ("Suco de Uva Integral 1 L", "SUC-UVA-1", UN, 14.90, 2, "20096100"),
    ("Suco de Laranja Néctar 1 L", "SUC-LAR-1", UN, 7.49, 2, "20091900"),
    ("Cerveja Pilsen Lata 350 ml", "CER-PIL-350", UN, 3.79, 2, "22030000"),
    ("Cerveja Pilsen Caixa 12 Latas 350 ml", "CER-PIL-CX", CX, 42.90, 2, "22030000"),
    ("Chá Mate Tostado 250 g", "CHA-MAT-250", UN, 6.49, 2, "09030010"),
    ("Energético Lata 250 ml", "ENE-LAT-250", UN, 8.99, 2, "22029900"),
    ("Sabão em Pó 1 kg", "SAB-PO-1", UN, 13.90, 5, "34022000"),
    ("Sabão em Barra Glicerinado 5 x 200 g", "SAB-BAR-5", PCT, 11.49, 5, "34011900"),
    ("Detergente Líquido Neutro 500 ml", "DET-NEU-500", UN, 2.49, 5, "34022000"),
    ("Detergente Líquido Neutro Caixa 24 x 500 ml", "DET-NEU-CX", CX, 54.90, 5, "34022000"),
    ("Água Sanitária 2 L", "AGU-SAN-2", UN, 5.99, 5, "28289011"),
    ("Desinfetante Lavanda 2 L", "DES-LAV-2", UN, 9.49, 5, "38089419"),
    ("Amaciante de Roupas 2 L", "AMA-ROU-2", UN, 14.90, 5, "38099190"),
    ("Esponja de Louça Dupla Face 3 un", "ESP-LOU-3", PCT, 4.49, 5, "39249000"),
    ("Saco para Lixo 100 L 10 un", "SAC-LIX-100", PCT, 8.90, 5, "39232190"),
    ("Papel Higiênico Folha Dupla 12 rolos", "PAP-HIG-12", PCT, 21.90, 4, "48181000"),
    ("Papel Toalha 2 rolos", "PAP-TOA-2", PCT, 6.99, 4, "48182000"),
    ("Creme Dental 90 g", "CRE-DEN-90", UN, 4.99, 4, "33061000"),
    ("Sabonete em Barra 85 g", "SAB-ONE-85", UN, 2.29, 4, "34011190"),
    ("Shampoo Uso Diário 350 ml", "SHA-DIA-350", UN, 15.90, 4, "33051000"),
    ("Desodorante Aerossol 150 ml", "DES-AER-150", UN, 14.49, 4, "33072010"),
    ("Fralda Descartável Infantil G 30 un", "FRA-INF-G", PCT, 49.90, 4, "96190000"),
    ("Absorvente com Abas 8 un", "ABS-ABA-8", PCT, 5.49, 4, "96190000"),
    ("Batata Palha Tradicional 120 g", "BAT-PAL-120", UN, 6.99, 1, "20052000"),
    ("Amendoim Torrado Salgado 500 g", "AME-TOR-500", PCT, 12.90, 1, "20081100"),
    ("Pipoca para Micro-ondas Manteiga 100 g", "PIP-MIC-100", UN, 3.29, 1, "20089900"),
    ("Gelatina em Pó Morango 20 g", "GEL-MOR-20", UN, 1.79, 1, "21069029"),
    ("Mistura para Bolo Chocolate 400 g", "MIS-BOL-400", UN, 6.49, 1, "19012000"),
    ("Chocolate ao Leite Barra 90 g", "CHO-LEI-90", UN, 6.99, 1, "18063210"),
    ("Goiabada Cascão 300 g", "GOI-CAS-300", UN, 7.90, 1, "20079910"),
    ("Doce de Leite Pastoso 400 g", "DOC-LEI-400", UN, 10.90, 3, "19019020"),
    ("Mel Puro Silvestre 500 g", "MEL-PUR-500", UN, 24.90, 1, "04090000"),
    ("Pão de Forma Tradicional 500 g", "PAO-FOR-500", PCT, 8.49, 1, "19059010"),
    ("Ovos Brancos Grandes Bandeja 30 un", "OVO-BRA-30", UN, 21.90, 6, "04072100"),
    ("Carvão Vegetal 5 kg", "CAR-VEG-5", SC, 24.90, 5, "44029000"),
    ("Copo Descartável 200 ml 100 un", "COP-DES-200", PCT, 5.99, 5, "39241000"),
    ("Guardanapo de Papel 50 un", "GUA-PAP-50", PCT, 2.79, 4, "48183000"),
]

COMPANY2_PRODUCTS = [
    ("Cimento CP II-F-32 Saco 50 kg", "CIM-CP2-50", SC, 38.90, 11, "25232910"),
    ("Argamassa Colante AC-I 20 kg", "ARG-AC1-20", SC, 17.90, 11, "32149000"),
    ("Cal Hidratada CH-III 20 kg", "CAL-CH3-20", SC, 14.50, 11, "25222000"),
    ("Areia Média Lavada m³", "ARE-MED-M3", M3, 135.00, 11, "25059000"),
    ("Brita nº 1 m³", "BRI-N1-M3", M3, 149.00, 11, "25171000"),
    ("Tijolo Cerâmico 6 Furos Milheiro", "TIJ-6F-MIL", MIL, 890.00, 11, "69041000"),
    ("Vergalhão CA-50 3/8\" Barra 12 m", "VER-38-12", UN, 52.90, 12, "72142000"),
    ("Parafuso Sextavado 1/4\" x 2\" Cento", "PAR-SEX-14", CX, 32.00, 12, "73181500"),
    ("Prego com Cabeça 17 x 27 kg", "PRE-1727-KG", KG, 19.90, 12, "73170090"),
    ("Tinta Acrílica Fosca Branco Gelo 18 L", "TIN-ACR-18", UN, 289.00, 13, "32091010"),
    ("Massa Corrida PVA 25 kg", "MAS-PVA-25", UN, 79.90, 13, "32149000"),
    ("Cola Branca PVA Extra 1 kg", "COL-PVA-1", UN, 21.50, 13, "35069190"),
    ("Fio Flexível 2,5 mm² Rolo 100 m", "FIO-25-100", UN, 189.00, 14, "85444900"),
    ("Disjuntor Monopolar 20 A", "DIS-MON-20", UN, 14.90, 14, "85362000"),
    ("Tubo PVC Soldável 25 mm Barra 6 m", "TUB-PVC-25", UN, 24.90, 15, "39172300"),
    ("Pá de Bico com Cabo de Madeira", "PA-BIC-CAB", UN, 54.90, 12, "82011000"),
]


def build_products(cnpj, catalogue, ids, first_code, inactive_positions):
    rows = []
    for n, (desc, ref, und, price, cat, ncm) in enumerate(catalogue, start=1):
        pid = ids()
        custo = round(price * rng.uniform(0.58, 0.78), 2)
        kg_item = und in (KG, M3)
        rows.append(dict(
            ID=pid, CODIGO=f"{first_code + n:06d}",
            REFERENCIA=ref if n % 17 != 9 else None,
            BARRAS=(None if kg_item or und in (MIL,) or n % 23 == 11
                    else ean13("789" + f"{rng.randint(0, 999999999):09d}")),
            DESCRICAO=desc, ID_FORNECEDOR=rng.randint(1, 12), ID_TIPO=0,
            PRECO_VENDA=price, PRECO_CUSTO=custo,
            PRECO_MEDIO=round(custo * rng.uniform(0.97, 1.04), 2),
            ESTOQUE=(float(rng.randint(0, 450)) if not kg_item
                     else round(rng.uniform(5, 120), 3)),
            ESTOQUE_MINIMO=float(rng.choice([0, 5, 10, 12, 24, 50])),
            ID_UND_MEDIDA=und, ID_CATEGORIA=cat,
            ATIVO="N" if n in inactive_positions else "S",
            USA_KIT="Não", KIT_DESMEMBRAR="Não", FOTO=None,
            DATA_VALIDADE=(dt.datetime(2027, rng.randint(1, 12), rng.randint(1, 28))
                           if cat in (3, 6) else None),
            NCM=ncm, CEST=None, PESO_LIQUIDO=None, SELECIONADO="N",
            GUID=new_guid(), SINCRONIZAR_REGISTRO=0, EMITENTE_CNPJ=cnpj))
    return rows


def build_price_tables():
    acr = "Acréscimo sobre o preço de venda"
    desc = "Desconto sobre o preço de venda"
    tables = [
        (1, "Tabela Padrão", acr, 0.0, "S", EMPRESA1),
        (2, "Atacado", desc, 7.5, "S", EMPRESA1),
        (3, "Cliente Especial", desc, 12.0, "S", EMPRESA1),
        (4, "Prazo 60 Dias", acr, 4.5, "S", EMPRESA1),
        (5, "Promoção de Inverno 2025", desc, 15.0, "N", EMPRESA1),
        (6, "Balcão", acr, 0.0, "S", EMPRESA2),
        (7, "Construtoras", desc, 10.0, "S", EMPRESA2),
    ]
    return [dict(ID=i, DESCRICAO=d, TIPO=t, PERCENTUAL=p, ATIVO=a, GUID=new_guid(),
                 SINCRONIZAR_REGISTRO=0, EMITENTE_CNPJ=c) for i, d, t, p, a, c in tables]


def build_fixed_prices(products1, products2, ids):
    rows = []

    def add(table, product, factor, cnpj):
        rows.append(dict(ID=ids(), ID_TABELA=table, ID_PRODUTO=product["ID"],
                         VALOR=round(product["PRECO_VENDA"] * factor, 2), GUID=new_guid(),
                         SINCRONIZAR_REGISTRO=0, EMITENTE_CNPJ=cnpj))

    active1 = [p for p in products1 if p["ATIVO"] == "S"]
    for p in active1[0:60:8]:       # Atacado: special prices on a few staples
        add(2, p, 0.88, EMPRESA1)
    for p in active1[3:60:15]:      # Cliente Especial
        add(3, p, 0.85, EMPRESA1)
    for p in active1[40:42]:        # old promotion (its table is inactive)
        add(5, p, 0.80, EMPRESA1)
    for p in products2[0:6:2]:      # Construtoras
        add(7, p, 0.9, EMPRESA2)
    return rows


def build_receivables(cnpj, people, count, ids, first_note, received_every, blank_positions,
                      null_positions):
    rows = []
    clients = [p for p in people if p["ATIVO"] == "S"]
    especies = ["Boleto", "Boleto", "Duplicata", "Carteira", "Cheque"]
    note = first_note
    n = 0
    while n < count:
        client = clients[(n * 7) % len(clients)]
        note += rng.randint(3, 40)
        parcels = rng.choice([1, 1, 2, 3])
        emissao = random_dt(REF_DATE - dt.timedelta(days=75), REF_DATE - dt.timedelta(days=2))
        total = round(rng.uniform(180, 4200), 2)
        especie = rng.choice(especies)
        for parcel in range(1, parcels + 1):
            if n >= count:
                break
            n += 1
            valor = round(total / parcels, 2)
            venc = (emissao + dt.timedelta(days=28 * parcel)).replace(hour=0, minute=0)
            received = n % received_every == 0 and venc < REF_DATE + dt.timedelta(days=10)
            if n in null_positions:
                recebido = None
            elif n in blank_positions:
                recebido = ""
            else:
                recebido = "Sim" if received else "Não"
            receb_date = (min(venc - dt.timedelta(days=rng.randint(0, 3)),
                              REF_DATE.replace(hour=0) - dt.timedelta(days=1))
                          if recebido == "Sim" else None)
            nosso = f"{rng.randint(10000000, 99999999)}" if especie == "Boleto" else None
            rows.append(dict(
                ID=ids(), ID_NOTA=note, ID_VENDA=note + 1000, ID_ORDEM=None, ID_COMPRA=None,
                SELECIONADO="N", DOCUMENTO=f"{note:06d}-{parcel}/{parcels}",
                ID_PESSOA=client["ID"], GUID_PESSOA=client["GUID"], PLANO_CONTAS="1.1.01",
                ID_CONTA=1, ESPECIE=especie, VALOR=valor,
                DATA_EMISSAO=emissao, DATA_VENCIMENTO=venc, DATA_RECEBIMENTO=receb_date,
                DESCONTO=0.0 if n % 10 != 3 else None,
                ACRESCIMO=0.0 if n % 10 != 3 else None,
                VALOR_RECEBIDO=valor if recebido == "Sim" else 0.0,
                CONTATOS=(b"Cliente avisado do vencimento por WhatsApp."
                          if n % 8 == 5 else None),
                RECEBIDO=recebido,
                NOSSO_NUMERO=nosso, NOSSO_NUMERO_DIG=(str(int(nosso) % 9) if nosso else None),
                OBSERVACAO=None, GERAR_REMESSA="S" if nosso else "N", ID_RECEBIMENTO=None,
                AVISO_ANTES_VENCIMENTO="S", AVISO_DIA_VENCIMENTO="S",
                AVISO_APOS_VENCIMENTO="N" if n % 3 else "S",
                GUID=new_guid(), SINCRONIZAR_REGISTRO=0, EMITENTE_CNPJ=cnpj,
                RECEBIDO_MOBILE="N"))
    return rows


# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

def check(cond, message):
    if not cond:
        sys.exit("gerar_demo.py: " + message)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                      "demo.sql"))
    args = parser.parse_args()

    check(cpf_valid("123.456.789-09") and cnpj_valid("11.222.333/0001-81")
          and not cpf_valid("123.456.789-00"), "check-digit routines are wrong")

    emitentes = build_emitentes()
    usuarios = build_usuarios()
    modulos = build_modulos()

    pessoa_ids, fone_ids, email_ids = Counter(), Counter(), Counter()
    p1, f1, e1 = build_people(EMPRESA1, COMPANY1_CUSTOMERS, 14, COMPANY1_CITIES, 6,
                              pessoa_ids, fone_ids, email_ids)
    p2, f2, e2 = build_people(EMPRESA2, COMPANY2_CUSTOMERS, 5, COMPANY2_CITIES, 8,
                              pessoa_ids, fone_ids, email_ids)

    produto_ids = Counter()
    pr1 = build_products(EMPRESA1, COMPANY1_PRODUCTS, produto_ids, 1000, {14, 47, 66, 88})
    pr2 = build_products(EMPRESA2, COMPANY2_PRODUCTS, produto_ids, 5000, {12})
    tabelas = build_price_tables()
    fixos = build_fixed_prices(pr1, pr2, Counter())

    receber_ids = Counter()
    cr1 = build_receivables(EMPRESA1, p1, 32, receber_ids, 4500, 4, {6, 19}, {11})
    cr2 = build_receivables(EMPRESA2, p2, 7, receber_ids, 800, 3, set(), set())

    # Sanity checks of what the demo promises.
    for p in p1 + p2:
        check((cnpj_valid if p["TIPO"] == "J" else cpf_valid)(p["CNPJ"]), p["CNPJ"])
        check(len(p["GUID"]) == 38, p["GUID"])
    for e in emitentes:
        check(cnpj_valid(e["CNPJ"]), e["CNPJ"])
        check(e["REVENDA_FOTO"][:2] == b"\xff\xd8", "logo is not a JPEG")
    check(EMPRESA1 != EMPRESA2, "both companies have the same CNPJ")
    check(len({r["GUID"] for r in p1 + p2 + f1 + f2 + e1 + e2 + pr1 + pr2 + tabelas
               + fixos + cr1 + cr2}) == len(p1 + p2 + f1 + f2 + e1 + e2 + pr1 + pr2
                                              + tabelas + fixos + cr1 + cr2), "GUID clash")
    check(any(r["RECEBIDO"] is None for r in cr1), "no receivable with RECEBIDO NULL")
    check(any(r["RECEBIDO"] == "" for r in cr1), "no receivable with RECEBIDO ''")
    check(any(r["RECEBIDO"] == "Sim" for r in cr1), "no received receivable")
    check(any(p["ATIVO"] == "N" for p in p1), "no inactive customer")
    check(all(len(p["DESCRICAO"]) <= 100 for p in pr1 + pr2), "description too long for items")

    out = [
        "-- Demo data of the central database.",
        "-- Generated by db/central/gerar_demo.py; edit the generator, not this file.",
        "--",
        f"-- Demo company: Sabor do Campo, CNPJ {EMPRESA1} (EMITENTE_CNPJ)",
        f"-- Second company: Casa Forte, CNPJ {EMPRESA2}",
        "-- Sign-ins (password demo123): vendedor@demo.com.br (every permission),",
        "--   restrito@demo.com.br (some permissions denied), inativo@demo.com.br",
        "--   (ATIVO 'Não'), vendas@casaforte.com.br (second company).",
        "--",
        "-- Load it after schema.sql, with the target database selected.  It empties",
        "-- the tables first, so it can be loaded again.",
        "",
        "SET NAMES utf8mb4;",
        "",
    ]
    tables = ["EMITENTE", "USUARIOS", "USUARIOS_MODULOS", "PESSOAS", "PESSOAS_EMAIL",
              "PESSOAS_FONE", "PRODUTOS", "PRODUTOS_TABELA_PRECO",
              "PRODUTOS_TABELA_PRECO_FIXO", "VENDAS", "VENDAS_ITENS", "CONTAS_RECEBER"]
    out += [f"DELETE FROM {t};" for t in tables]
    insert(out, "EMITENTE", emitentes, chunk=1)
    insert(out, "USUARIOS", usuarios)
    insert(out, "USUARIOS_MODULOS", modulos)
    insert(out, "PESSOAS", p1 + p2)
    insert(out, "PESSOAS_EMAIL", e1 + e2)
    insert(out, "PESSOAS_FONE", f1 + f2)
    insert(out, "PRODUTOS", pr1 + pr2)
    insert(out, "PRODUTOS_TABELA_PRECO", tabelas)
    insert(out, "PRODUTOS_TABELA_PRECO_FIXO", fixos)
    insert(out, "CONTAS_RECEBER", cr1 + cr2)
    text = "\n".join(out) + "\n"

    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print(f"{args.out}: {len(p1)}+{len(p2)} customers, {len(pr1)}+{len(pr2)} products, "
          f"{len(cr1)}+{len(cr2)} receivables; companies {EMPRESA1} and {EMPRESA2}")


if __name__ == "__main__":
    main()
