-- Local database of the sales app (bd/mirto.s3db).
--
-- Built once by tools/preparar_bd when the package is built; the program
-- itself never creates, alters or drops a table. Every table but IBGE starts
-- empty; IBGE is loaded from db/local/ibge_municipios.tsv.
--
-- Conventions:
--   * VARCHAR(N) for text of at most N characters, INTEGER, DOUBLE for money,
--     quantities and percentages, BLOB for pictures and free texts.
--   * DATETIME columns hold ISO text "yyyy-MM-dd hh:mm:ss", so that comparing
--     the text orders the values by time.
--   * No primary keys or unique constraints on the synchronised tables: ID is
--     the central id and repeats on the device (-1, 0 or provisional numbers
--     for rows made here), and the device must accept whatever the sync brings.
--     Rows are identified by GUID; the indexes below make those lookups cheap.
--   * Nothing enforces the references between tables; they hold by value.
--
-- Loader format: one statement per ";" at the end of a line; "--" comments.

-- The signed-in account (zero or one row).
CREATE TABLE CONFIGURACAO (
    IP                        VARCHAR(255),
    PORTA                     VARCHAR(255),
    CEMP                      VARCHAR(2),
    EMAIL                     VARCHAR(150),
    SENHA                     VARCHAR(100),
    COD_VENDEDOR              INTEGER,
    NOME_VENDEDOR             VARCHAR(100),
    PERC_DESCONTO             DOUBLE,
    VERSAO_APP                VARCHAR(30),
    DATA_ULTIMA_SINCRONIZACAO DATETIME,
    EMITENTE_CNPJ             VARCHAR(25),
    CREDENCIADO               VARCHAR(10),
    REVENDA_FOTO              BLOB,
    ID_USUARIO                INTEGER
);

-- Permission flags of the signed-in user (zero or one row); "S" allows.
CREATE TABLE USUARIOS_MODULOS (
    VENDAS            VARCHAR(1),
    VENDAS_ADICIONAR  VARCHAR(1),
    VENDAS_EDITAR     VARCHAR(1),
    VENDAS_EXCLUIR    VARCHAR(1),
    PESSOAS           VARCHAR(1),
    PESSOAS_ADICIONAR VARCHAR(1),
    PESSOAS_EDITAR    VARCHAR(1),
    ESTOQUE           VARCHAR(1),
    ESTOQUE_ADICIONAR VARCHAR(1),
    TABELA_PRECO      VARCHAR(1),
    CONTAS            VARCHAR(1),
    CONTAS_EDITAR     VARCHAR(1)
);

-- Customers.
CREATE TABLE PESSOAS (
    ID                        INTEGER,
    GUID                      VARCHAR(70),
    SINCRONIZAR_REGISTRO      INTEGER,
    SELECIONADO               VARCHAR(1),
    CADASTRO                  VARCHAR(40),
    TIPO                      VARCHAR(1),
    RAZAO                     VARCHAR(100),
    CNPJ                      VARCHAR(20),
    IE                        VARCHAR(20),
    FANTASIA                  VARCHAR(100),
    RELACAO                   VARCHAR(100),
    ID_FONE                   INTEGER,
    ID_EMAIL                  INTEGER,
    CEP                       VARCHAR(10),
    ID_IBGE                   INTEGER,
    BAIRRO                    VARCHAR(60),
    LOGRADOURO                VARCHAR(100),
    NUMERO                    VARCHAR(10),
    AGENDAR_CONTATO           DATETIME,
    NOME_CONTATO              VARCHAR(60),
    CREDITO_LIMITE            DOUBLE,
    FUNDACAO                  DATETIME,
    CONTATOS_REALIZADOS       BLOB,
    OBS                       BLOB,
    FOTO                      BLOB,
    ATIVO                     VARCHAR(1),
    SIMPLES_MEI               VARCHAR(1),
    ISENTO                    VARCHAR(1),
    NAO_CONTRIBUINTE          VARCHAR(1),
    COBRANCA_ANTES            INTEGER,
    COBRANCA_ANTES_EMAIL      VARCHAR(1),
    COBRANCA_ANTES_WHATS      VARCHAR(1),
    COBRANCA_VENCIMENTO_EMAIL VARCHAR(1),
    COBRANCA_VENCIMENTO_WHATS VARCHAR(1),
    COBRANCA_APOS             INTEGER,
    COBRANCA_APOS_EMAIL       VARCHAR(1),
    COBRANCA_APOS_WHATS       VARCHAR(1),
    EMITENTE_CNPJ             VARCHAR(30)
);

-- Telephones of customers.
CREATE TABLE PESSOAS_FONE (
    ID                   INTEGER,
    GUID                 VARCHAR(70),
    ID_PESSOA            INTEGER,
    FONE                 VARCHAR(30),
    TIPO_FOTO            BLOB,
    TIPO                 VARCHAR(10),
    SINCRONIZAR_REGISTRO INTEGER,
    EMITENTE_CNPJ        VARCHAR(30),
    GUID_PESSOA          VARCHAR(80)
);

-- E-mail addresses of customers.
CREATE TABLE PESSOAS_EMAIL (
    ID                   INTEGER,
    GUID                 VARCHAR(70),
    ID_PESSOA            INTEGER,
    EMAIL                VARCHAR(100),
    TIPO_FOTO            BLOB,
    TIPO                 VARCHAR(10),
    SINCRONIZAR_REGISTRO INTEGER,
    EMITENTE_CNPJ        VARCHAR(30),
    GUID_PESSOA          VARCHAR(80)
);

-- Brazilian municipalities (reference data, filled when the file is built).
CREATE TABLE IBGE (
    ID_CIDADE   INTEGER PRIMARY KEY,
    NOME_CIDADE VARCHAR(100),
    ID_UF       INTEGER,
    NOME_UF     VARCHAR(100),
    UF          VARCHAR(2),
    STATUS      VARCHAR(1)
);

-- Catalogue.
CREATE TABLE PRODUTOS (
    ID                   INTEGER,
    CODIGO               VARCHAR(20),
    REFERENCIA           VARCHAR(30),
    BARRAS               VARCHAR(30),
    DESCRICAO            VARCHAR(200),
    ID_FORNECEDOR        VARCHAR(255),
    ID_TIPO              INTEGER,
    PRECO_VENDA          DOUBLE,
    PRECO_CUSTO          DOUBLE,
    ESTOQUE              DOUBLE,
    ESTOQUE_MINIMO       DOUBLE,
    ID_UND_MEDIDA        INTEGER,
    ID_CATEGORIA         INTEGER,
    ATIVO                VARCHAR(255),
    USA_KIT              VARCHAR(3),
    KIT_DESMEMBRAR       VARCHAR(3),
    FOTO                 BLOB,
    DATA_VALIDADE        DATETIME,
    GUID                 VARCHAR(70),
    SINCRONIZAR_REGISTRO INTEGER,
    EMITENTE_CNPJ        VARCHAR(30)
);

-- Price tables.
CREATE TABLE PRODUTOS_TABELA_PRECO (
    ID                   INTEGER,
    DESCRICAO            VARCHAR(60),
    TIPO                 VARCHAR(50),
    PERCENTUAL           DOUBLE,
    ATIVO                VARCHAR(1),
    GUID                 VARCHAR(70),
    SINCRONIZAR_REGISTRO INTEGER,
    EMITENTE_CNPJ        VARCHAR(30)
);

-- Fixed price of one product in one price table.
CREATE TABLE PRODUTOS_TABELA_PRECO_FIXO (
    ID                   INTEGER,
    ID_TABELA            INTEGER,
    ID_PRODUTO           INTEGER,
    VALOR                DOUBLE,
    GUID                 VARCHAR(70),
    SINCRONIZAR_REGISTRO INTEGER,
    EMITENTE_CNPJ        VARCHAR(30)
);

-- Sales orders.
CREATE TABLE VENDAS (
    ID                   INTEGER,
    VENDA                VARCHAR(30),
    STATUS               VARCHAR(100),
    DATA_EMISSAO         DATETIME,
    ID_CLIENTE           INTEGER,
    CLIENTE_NOME         VARCHAR(100),
    ID_VENDEDOR          INTEGER,
    ID_CFOP              INTEGER,
    PLANO_CONTAS         VARCHAR(20),
    ADICIONAIS           VARCHAR(1000),
    VALOR_DESPESAS       DOUBLE,
    TOTAL_PRODUTOS       DOUBLE,
    DESCONTO             DOUBLE,
    TOTAL_VENDA          DOUBLE,
    ORIGEM               VARCHAR(30),
    ID_TABELA_PRECO      INTEGER,
    GUID                 VARCHAR(70),
    SINCRONIZAR_REGISTRO INTEGER,
    EMITENTE_CNPJ        VARCHAR(30),
    GUID_CLIENTE         VARCHAR(80)
);

-- Order items.
CREATE TABLE VENDAS_ITENS (
    ID                   INTEGER,
    ID_VENDA             INTEGER,
    ID_PRODUTO           INTEGER,
    PRODUTO_DESCRICAO    VARCHAR(100),
    ID_UND_MEDIDA        INTEGER,
    VALOR_UNITARIO       DOUBLE,
    QUANTIDADE           DOUBLE,
    DESCONTO_VALOR       DOUBLE,
    DESCONTO_PORCENTO    DOUBLE,
    VALOR_TOTAL          DOUBLE,
    TIPO                 INTEGER,
    GUID                 VARCHAR(70),
    SINCRONIZAR_REGISTRO INTEGER,
    EMITENTE_CNPJ        VARCHAR(30),
    GUID_VENDA           VARCHAR(80),
    GUID_PRODUTO         VARCHAR(70)
);

-- Receivables.
CREATE TABLE CONTAS_RECEBER (
    ID                     INTEGER,
    ID_NOTA                INTEGER,
    ID_VENDA               INTEGER,
    ID_ORDEM               INTEGER,
    ID_COMPRA              INTEGER,
    SELECIONADO            VARCHAR(1),
    DOCUMENTO              VARCHAR(30),
    ID_PESSOA              INTEGER,
    GUID_PESSOA            VARCHAR(80),
    PLANO_CONTAS           VARCHAR(30),
    ID_CONTA               INTEGER,
    ESPECIE                VARCHAR(30),
    VALOR                  DOUBLE,
    DATA_EMISSAO           DATETIME,
    DATA_VENCIMENTO        DATETIME,
    DATA_RECEBIMENTO       DATETIME,
    DESCONTO               DOUBLE,
    ACRESCIMO              DOUBLE,
    VALOR_RECEBIDO         DOUBLE,
    CONTATOS               BLOB,
    RECEBIDO               VARCHAR(3),
    NOSSO_NUMERO           VARCHAR(30),
    NOSSO_NUMERO_DIG       VARCHAR(30),
    GERAR_REMESSA          VARCHAR(1),
    ID_RECEBIMENTO         INTEGER,
    AVISO_ANTES_VENCIMENTO VARCHAR(1),
    AVISO_DIA_VENCIMENTO   VARCHAR(1),
    AVISO_APOS_VENCIMENTO  VARCHAR(1),
    GUID                   VARCHAR(70),
    SINCRONIZAR_REGISTRO   INTEGER,
    EMITENTE_CNPJ          VARCHAR(30),
    RECEBIDO_MOBILE        VARCHAR(11),
    OBSERVACAO             VARCHAR(120)
);

-- Row identity: every single-row lookup, update and delete goes by GUID.
CREATE INDEX IDX_PESSOAS_GUID ON PESSOAS (GUID);
CREATE INDEX IDX_PESSOAS_FONE_GUID ON PESSOAS_FONE (GUID);
CREATE INDEX IDX_PESSOAS_EMAIL_GUID ON PESSOAS_EMAIL (GUID);
CREATE INDEX IDX_PRODUTOS_GUID ON PRODUTOS (GUID);
CREATE INDEX IDX_PRODUTOS_TABELA_PRECO_GUID ON PRODUTOS_TABELA_PRECO (GUID);
CREATE INDEX IDX_PRODUTOS_TABELA_PRECO_FIXO_GUID ON PRODUTOS_TABELA_PRECO_FIXO (GUID);
CREATE INDEX IDX_VENDAS_GUID ON VENDAS (GUID);
CREATE INDEX IDX_VENDAS_ITENS_GUID ON VENDAS_ITENS (GUID);
CREATE INDEX IDX_CONTAS_RECEBER_GUID ON CONTAS_RECEBER (GUID);

-- Children looked up by their parent: a customer's telephones and e-mails,
-- an order's items, a customer's receivables, a product's fixed prices.
CREATE INDEX IDX_PESSOAS_FONE_GUID_PESSOA ON PESSOAS_FONE (GUID_PESSOA);
CREATE INDEX IDX_PESSOAS_EMAIL_GUID_PESSOA ON PESSOAS_EMAIL (GUID_PESSOA);
CREATE INDEX IDX_VENDAS_ITENS_GUID_VENDA ON VENDAS_ITENS (GUID_VENDA);
CREATE INDEX IDX_VENDAS_ITENS_ID_PRODUTO ON VENDAS_ITENS (ID_PRODUTO);
CREATE INDEX IDX_CONTAS_RECEBER_ID_PESSOA ON CONTAS_RECEBER (ID_PESSOA);
CREATE INDEX IDX_CONTAS_RECEBER_GUID_PESSOA ON CONTAS_RECEBER (GUID_PESSOA);
CREATE INDEX IDX_PRODUTOS_TABELA_PRECO_FIXO_TAB_PROD ON PRODUTOS_TABELA_PRECO_FIXO (ID_TABELA, ID_PRODUTO);
CREATE INDEX IDX_PRODUTOS_TABELA_PRECO_FIXO_ID_PRODUTO ON PRODUTOS_TABELA_PRECO_FIXO (ID_PRODUTO);

-- A customer's orders, newest first: the order screen's history page and the
-- last price of each product found for the customer.
CREATE INDEX IDX_VENDAS_GUID_CLIENTE_DATA ON VENDAS (GUID_CLIENTE, DATA_EMISSAO);

-- Lookups by central id or code: the receivables screen reads the customer by
-- ID, the item editor joins products by ID and picks a product by CODIGO, the
-- order screens read a price table by ID.
CREATE INDEX IDX_PESSOAS_ID ON PESSOAS (ID);
CREATE INDEX IDX_PRODUTOS_ID ON PRODUTOS (ID);
CREATE INDEX IDX_PRODUTOS_TABELA_PRECO_ID ON PRODUTOS_TABELA_PRECO (ID);

-- The product search: the list matches CODIGO, DESCRICAO and REFERENCIA and
-- orders by CODIGO. A product row carries its photo, so scanning the table
-- reads every row's first page; this index holds the three searched columns
-- (and the row key) in CODIGO order, so the search reads only the index. It
-- also serves the lookups by CODIGO.
CREATE INDEX IDX_PRODUTOS_CODIGO ON PRODUTOS (CODIGO, DESCRICAO, REFERENCIA);

-- Pending uploads: each upload selects the rows with SINCRONIZAR_REGISTRO = -2.
CREATE INDEX IDX_PESSOAS_SINCRONIZAR ON PESSOAS (SINCRONIZAR_REGISTRO);
CREATE INDEX IDX_PESSOAS_EMAIL_SINCRONIZAR ON PESSOAS_EMAIL (SINCRONIZAR_REGISTRO);
CREATE INDEX IDX_PESSOAS_FONE_SINCRONIZAR ON PESSOAS_FONE (SINCRONIZAR_REGISTRO);
CREATE INDEX IDX_VENDAS_SINCRONIZAR ON VENDAS (SINCRONIZAR_REGISTRO);
CREATE INDEX IDX_VENDAS_ITENS_SINCRONIZAR ON VENDAS_ITENS (SINCRONIZAR_REGISTRO);
CREATE INDEX IDX_CONTAS_RECEBER_SINCRONIZAR ON CONTAS_RECEBER (SINCRONIZAR_REGISTRO);

-- Other lookups: exact city name, the sign-in's account by e-mail, and the
-- duplicate-document check when a customer is registered.
CREATE INDEX IDX_IBGE_NOME_CIDADE ON IBGE (NOME_CIDADE);
CREATE INDEX IDX_CONFIGURACAO_EMAIL ON CONFIGURACAO (EMAIL);
CREATE INDEX IDX_PESSOAS_CNPJ ON PESSOAS (CNPJ);
