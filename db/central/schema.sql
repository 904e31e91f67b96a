-- Central database of Mirto Vendas (MariaDB / MySQL, InnoDB, utf8mb4).
--
-- One database is shared by every company; each synchronised row carries the
-- CNPJ of its company in EMITENTE_CNPJ and its identity in GUID.  The devices
-- match rows only by (EMITENTE_CNPJ, GUID), never by ID.
--
-- Running this script drops and recreates every table, so it can be loaded
-- again into the same database to get an empty schema.  It does not create or
-- select the database: load it with the target database already selected.
--
-- Conventions:
--   * every column except the keys is nullable: the central system and older
--     devices leave columns empty, and the sync handles NULLs;
--   * GUID columns use a binary collation, so that they compare as exact
--     strings (upper- and lower-case hexadecimal digits are different GUIDs);
--   * SENHA uses a binary collation too, so that the password comparison made
--     by the server is case-sensitive;
--   * every text column is at least as wide as the device's column of the
--     same name, so a row the device holds is never refused for its length;
--   * tables whose ID is written by the devices (which send -1 or their own
--     provisional numbers) have a surrogate key CHAVE and a plain, non-unique
--     ID column.

SET NAMES utf8mb4;
SET @OLD_FOREIGN_KEY_CHECKS = @@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS = 0;

DROP TABLE IF EXISTS CONTAS_RECEBER;
DROP TABLE IF EXISTS VENDAS_ITENS;
DROP TABLE IF EXISTS VENDAS;
DROP TABLE IF EXISTS PRODUTOS_TABELA_PRECO_FIXO;
DROP TABLE IF EXISTS PRODUTOS_TABELA_PRECO;
DROP TABLE IF EXISTS PRODUTOS;
DROP TABLE IF EXISTS PESSOAS_FONE;
DROP TABLE IF EXISTS PESSOAS_EMAIL;
DROP TABLE IF EXISTS PESSOAS;
DROP TABLE IF EXISTS USUARIOS_MODULOS;
DROP TABLE IF EXISTS USUARIOS;
DROP TABLE IF EXISTS EMITENTE;

-- ---------------------------------------------------------------------------
-- Companies, users and permissions (read by the device at sign-in)
-- ---------------------------------------------------------------------------

CREATE TABLE EMITENTE (
  ID                 INT          NOT NULL AUTO_INCREMENT,
  CNPJ               VARCHAR(30)  NOT NULL,
  RAZAO              VARCHAR(100) NULL,
  FANTASIA           VARCHAR(100) NULL,
  IE                 VARCHAR(20)  NULL,
  CEP                VARCHAR(10)  NULL,
  ID_IBGE            INT          NULL,
  BAIRRO             VARCHAR(60)  NULL,
  LOGRADOURO         VARCHAR(100) NULL,
  NUMERO             VARCHAR(10)  NULL,
  FONE               VARCHAR(30)  NULL,
  EMAIL              VARCHAR(100) NULL,
  REVENDA_FOTO       LONGBLOB     NULL,
  PRIMARY KEY (ID),
  UNIQUE KEY UK_EMITENTE_CNPJ (CNPJ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE USUARIOS (
  ID                 INT          NOT NULL AUTO_INCREMENT,
  USUARIO            VARCHAR(100) NULL,
  EMAIL              VARCHAR(150) NULL,
  SENHA              VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  ATIVO              VARCHAR(3)   NULL,
  EMITENTE_CNPJ      VARCHAR(30)  NULL,
  DATA_CADASTRO      DATETIME     NULL,
  PRIMARY KEY (ID),
  KEY IX_USUARIOS_EMAIL (EMAIL),
  KEY IX_USUARIOS_EMITENTE (EMITENTE_CNPJ)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE USUARIOS_MODULOS (
  ID                 INT          NOT NULL AUTO_INCREMENT,
  EMITENTE_CNPJ      VARCHAR(30)  NULL,
  ID_USUARIO         INT          NULL,
  VENDAS_ID_PESSOA   INT          NULL,
  VENDAS             VARCHAR(1)   NULL,
  VENDAS_ADICIONAR   VARCHAR(1)   NULL,
  VENDAS_EDITAR      VARCHAR(1)   NULL,
  VENDAS_EXCLUIR     VARCHAR(1)   NULL,
  PESSOAS            VARCHAR(1)   NULL,
  PESSOAS_ADICIONAR  VARCHAR(1)   NULL,
  PESSOAS_EDITAR     VARCHAR(1)   NULL,
  ESTOQUE            VARCHAR(1)   NULL,
  ESTOQUE_ADICIONAR  VARCHAR(1)   NULL,
  TABELA_PRECO       VARCHAR(1)   NULL,
  RECEBER            VARCHAR(1)   NULL,
  RECEBER_EDITAR     VARCHAR(1)   NULL,
  PRIMARY KEY (ID),
  KEY IX_USUARIOS_MODULOS_USUARIO (EMITENTE_CNPJ, ID_USUARIO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------------------
-- People (customers), their e-mail addresses and telephones: both ways
-- ---------------------------------------------------------------------------

-- The central system numbers people itself; the upload never writes ID.
CREATE TABLE PESSOAS (
  ID                         INT          NOT NULL AUTO_INCREMENT,
  GUID                       VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  SINCRONIZAR_REGISTRO       INT          NULL,
  SELECIONADO                VARCHAR(1)   NULL,
  CADASTRO                   DATETIME     NULL,
  TIPO                       VARCHAR(1)   NULL,
  RAZAO                      VARCHAR(100) NULL,
  CNPJ                       VARCHAR(20)  NULL,
  IE                         VARCHAR(20)  NULL,
  FANTASIA                   VARCHAR(100) NULL,
  RELACAO                    VARCHAR(100) NULL,
  ID_FONE                    INT          NULL,
  ID_EMAIL                   INT          NULL,
  CEP                        VARCHAR(10)  NULL,
  ID_IBGE                    INT          NULL,
  BAIRRO                     VARCHAR(60)  NULL,
  LOGRADOURO                 VARCHAR(100) NULL,
  NUMERO                     VARCHAR(10)  NULL,
  AGENDAR_CONTATO            DATETIME     NULL,
  NOME_CONTATO               VARCHAR(60)  NULL,
  CREDITO_LIMITE             DOUBLE       NULL,
  FUNDACAO                   DATETIME     NULL,
  CONTATOS_REALIZADOS        LONGBLOB     NULL,
  OBS                        LONGBLOB     NULL,
  FOTO                       LONGBLOB     NULL,
  ATIVO                      VARCHAR(1)   NULL,
  SIMPLES_MEI                VARCHAR(1)   NULL,
  ISENTO                     VARCHAR(1)   NULL,
  NAO_CONTRIBUINTE           VARCHAR(1)   NULL,
  COBRANCA_ANTES             INT          NULL,
  COBRANCA_ANTES_EMAIL       VARCHAR(1)   NULL,
  COBRANCA_ANTES_WHATS       VARCHAR(1)   NULL,
  COBRANCA_VENCIMENTO_EMAIL  VARCHAR(1)   NULL,
  COBRANCA_VENCIMENTO_WHATS  VARCHAR(1)   NULL,
  COBRANCA_APOS              INT          NULL,
  COBRANCA_APOS_EMAIL        VARCHAR(1)   NULL,
  COBRANCA_APOS_WHATS        VARCHAR(1)   NULL,
  EMITENTE_CNPJ              VARCHAR(30)  NULL,
  PRIMARY KEY (ID),
  KEY IX_PESSOAS_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_PESSOAS_PAGINA (EMITENTE_CNPJ, ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE PESSOAS_EMAIL (
  CHAVE                BIGINT       NOT NULL AUTO_INCREMENT,
  ID                   INT          NULL,
  GUID                 VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  GUID_PESSOA          VARCHAR(80)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  ID_PESSOA            INT          NULL,
  EMAIL                VARCHAR(100) NULL,
  TIPO                 VARCHAR(10)  NULL,
  TIPO_FOTO            LONGBLOB     NULL,
  SINCRONIZAR_REGISTRO INT          NULL,
  EMITENTE_CNPJ        VARCHAR(30)  NULL,
  PRIMARY KEY (CHAVE),
  KEY IX_PESSOAS_EMAIL_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_PESSOAS_EMAIL_PESSOA (EMITENTE_CNPJ, GUID_PESSOA),
  KEY IX_PESSOAS_EMAIL_PAGINA (EMITENTE_CNPJ, CHAVE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE PESSOAS_FONE (
  CHAVE                BIGINT       NOT NULL AUTO_INCREMENT,
  ID                   INT          NULL,
  GUID                 VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  GUID_PESSOA          VARCHAR(80)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  ID_PESSOA            INT          NULL,
  FONE                 VARCHAR(30)  NULL,
  TIPO                 VARCHAR(10)  NULL,
  TIPO_FOTO            LONGBLOB     NULL,
  SINCRONIZAR_REGISTRO INT          NULL,
  EMITENTE_CNPJ        VARCHAR(30)  NULL,
  PRIMARY KEY (CHAVE),
  KEY IX_PESSOAS_FONE_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_PESSOAS_FONE_PESSOA (EMITENTE_CNPJ, GUID_PESSOA),
  KEY IX_PESSOAS_FONE_PAGINA (EMITENTE_CNPJ, CHAVE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------------------
-- Catalogue: maintained centrally, downloaded by the devices
-- ---------------------------------------------------------------------------

CREATE TABLE PRODUTOS (
  ID                   INT          NOT NULL AUTO_INCREMENT,
  CODIGO               VARCHAR(20)  NULL,
  REFERENCIA           VARCHAR(30)  NULL,
  BARRAS               VARCHAR(30)  NULL,
  DESCRICAO            VARCHAR(200) NULL,
  ID_FORNECEDOR        INT          NULL,
  ID_TIPO              INT          NULL,
  PRECO_VENDA          DOUBLE       NULL,
  PRECO_CUSTO          DOUBLE       NULL,
  PRECO_MEDIO          DOUBLE       NULL,
  ESTOQUE              DOUBLE       NULL,
  ESTOQUE_MINIMO       DOUBLE       NULL,
  ID_UND_MEDIDA        INT          NULL,
  ID_CATEGORIA         INT          NULL,
  ATIVO                VARCHAR(255) NULL,
  USA_KIT              VARCHAR(3)   NULL,
  KIT_DESMEMBRAR       VARCHAR(3)   NULL,
  FOTO                 LONGBLOB     NULL,
  DATA_VALIDADE        DATETIME     NULL,
  NCM                  VARCHAR(10)  NULL,
  CEST                 VARCHAR(10)  NULL,
  PESO_LIQUIDO         DOUBLE       NULL,
  SELECIONADO          VARCHAR(1)   NULL,
  GUID                 VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  SINCRONIZAR_REGISTRO INT          NULL,
  EMITENTE_CNPJ        VARCHAR(30)  NULL,
  PRIMARY KEY (ID),
  KEY IX_PRODUTOS_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_PRODUTOS_PAGINA (EMITENTE_CNPJ, ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE PRODUTOS_TABELA_PRECO (
  ID                   INT          NOT NULL AUTO_INCREMENT,
  DESCRICAO            VARCHAR(60)  NULL,
  TIPO                 VARCHAR(50)  NULL,
  PERCENTUAL           DOUBLE       NULL,
  ATIVO                VARCHAR(1)   NULL,
  GUID                 VARCHAR(80)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  SINCRONIZAR_REGISTRO INT          NULL,
  EMITENTE_CNPJ        VARCHAR(30)  NULL,
  PRIMARY KEY (ID),
  KEY IX_PRODUTOS_TABELA_PRECO_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_PRODUTOS_TABELA_PRECO_PAGINA (EMITENTE_CNPJ, ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE PRODUTOS_TABELA_PRECO_FIXO (
  ID                   INT          NOT NULL AUTO_INCREMENT,
  ID_TABELA            INT          NULL,
  ID_PRODUTO           INT          NULL,
  VALOR                DOUBLE       NULL,
  GUID                 VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  SINCRONIZAR_REGISTRO INT          NULL,
  EMITENTE_CNPJ        VARCHAR(30)  NULL,
  PRIMARY KEY (ID),
  KEY IX_PRODUTOS_TABELA_PRECO_FIXO_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_PRODUTOS_TABELA_PRECO_FIXO_PAGINA (EMITENTE_CNPJ, ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------------------
-- Sales orders: written by the devices, processed by the central system
-- ---------------------------------------------------------------------------

CREATE TABLE VENDAS (
  CHAVE                BIGINT        NOT NULL AUTO_INCREMENT,
  ID                   INT           NULL,
  VENDA                VARCHAR(30)   NULL,
  STATUS               VARCHAR(100)  NULL,
  DATA_EMISSAO         DATETIME      NULL,
  ID_CLIENTE           INT           NULL,
  CLIENTE_NOME         VARCHAR(100)  NULL,
  ID_VENDEDOR          INT           NULL,
  ID_CFOP              INT           NULL,
  PLANO_CONTAS         VARCHAR(20)   NULL,
  ADICIONAIS           VARCHAR(1000) NULL,
  VALOR_DESPESAS       DOUBLE        NULL,
  TOTAL_PRODUTOS       DOUBLE        NULL,
  DESCONTO             DOUBLE        NULL,
  TOTAL_VENDA          DOUBLE        NULL,
  ORIGEM               VARCHAR(30)   NULL,
  ID_TABELA_PRECO      INT           NULL,
  GUID                 VARCHAR(70)   CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  GUID_CLIENTE         VARCHAR(80)   CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  SINCRONIZAR_REGISTRO INT           NULL,
  EMITENTE_CNPJ        VARCHAR(30)   NULL,
  ID_CAIXA             INT           NULL,
  SELECIONADO          VARCHAR(1)    NULL,
  ID_NFCE              INT           NULL,
  ID_GUIA              INT           NULL,
  TOTAL_TROCO          DOUBLE        NULL,
  PRIMARY KEY (CHAVE),
  KEY IX_VENDAS_GUID (EMITENTE_CNPJ, GUID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE VENDAS_ITENS (
  CHAVE                BIGINT       NOT NULL AUTO_INCREMENT,
  ID                   INT          NULL,
  ID_VENDA             INT          NULL,
  GUID_VENDA           VARCHAR(80)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  ID_PRODUTO           INT          NULL,
  GUID_PRODUTO         VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  PRODUTO_DESCRICAO    VARCHAR(100) NULL,
  ID_UND_MEDIDA        INT          NULL,
  VALOR_UNITARIO       DOUBLE       NULL,
  QUANTIDADE           DOUBLE       NULL,
  DESCONTO_VALOR       DOUBLE       NULL,
  DESCONTO_PORCENTO    DOUBLE       NULL,
  VALOR_TOTAL          DOUBLE       NULL,
  TIPO                 INT          NULL,
  GUID                 VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  SINCRONIZAR_REGISTRO INT          NULL,
  EMITENTE_CNPJ        VARCHAR(30)  NULL,
  PRIMARY KEY (CHAVE),
  KEY IX_VENDAS_ITENS_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_VENDAS_ITENS_VENDA (EMITENTE_CNPJ, GUID_VENDA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------------------
-- Receivables: issued centrally, receipts recorded on the devices
-- ---------------------------------------------------------------------------

CREATE TABLE CONTAS_RECEBER (
  CHAVE                  BIGINT       NOT NULL AUTO_INCREMENT,
  ID                     INT          NULL,
  ID_NOTA                INT          NULL,
  ID_VENDA               INT          NULL,
  ID_ORDEM               INT          NULL,
  ID_COMPRA              INT          NULL,
  SELECIONADO            VARCHAR(1)   NULL,
  DOCUMENTO              VARCHAR(30)  NULL,
  ID_PESSOA              INT          NULL,
  GUID_PESSOA            VARCHAR(80)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  PLANO_CONTAS           VARCHAR(30)  NULL,
  ID_CONTA               INT          NULL,
  ESPECIE                VARCHAR(30)  NULL,
  VALOR                  DOUBLE       NULL,
  DATA_EMISSAO           DATETIME     NULL,
  DATA_VENCIMENTO        DATETIME     NULL,
  DATA_RECEBIMENTO       DATETIME     NULL,
  DESCONTO               DOUBLE       NULL,
  ACRESCIMO              DOUBLE       NULL,
  VALOR_RECEBIDO         DOUBLE       NULL,
  CONTATOS               LONGBLOB     NULL,
  RECEBIDO               VARCHAR(3)   NULL,
  NOSSO_NUMERO           VARCHAR(30)  NULL,
  NOSSO_NUMERO_DIG       VARCHAR(30)  NULL,
  OBSERVACAO             VARCHAR(120) NULL,
  GERAR_REMESSA          VARCHAR(1)   NULL,
  ID_RECEBIMENTO         INT          NULL,
  AVISO_ANTES_VENCIMENTO VARCHAR(1)   NULL,
  AVISO_DIA_VENCIMENTO   VARCHAR(1)   NULL,
  AVISO_APOS_VENCIMENTO  VARCHAR(1)   NULL,
  GUID                   VARCHAR(70)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  SINCRONIZAR_REGISTRO   INT          NULL,
  EMITENTE_CNPJ          VARCHAR(30)  NULL,
  RECEBIDO_MOBILE        VARCHAR(11)  NULL,
  PRIMARY KEY (CHAVE),
  KEY IX_CONTAS_RECEBER_GUID (EMITENTE_CNPJ, GUID),
  KEY IX_CONTAS_RECEBER_PESSOA (EMITENTE_CNPJ, ID_PESSOA),
  KEY IX_CONTAS_RECEBER_PAGINA (EMITENTE_CNPJ, CHAVE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

SET FOREIGN_KEY_CHECKS = @OLD_FOREIGN_KEY_CHECKS;
