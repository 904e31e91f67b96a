-- One company's own access to the shared central database (MariaDB 10.4+).
--
-- The shared database holds the rows of every company.  A device must reach
-- only its own company's rows, so it never gets an account on the shared
-- database.  Instead each company gets:
--
--   * a schema of its own holding one view per synchronised table, with the
--     table's own name, that shows only the company's rows (filtered by its
--     CNPJ) and is updatable WITH CHECK OPTION: a row written through it that
--     would not belong to the company (another EMITENTE_CNPJ, or none) is
--     refused by the server;
--   * one account, TLS required, whose rights reach only those views: read
--     on the tables the devices only read, read, insert and update on the
--     tables they upload; no DELETE, no DDL, nothing on the shared database.
--
-- The device's SQL is the same as against the shared database: only its
-- BancoRemoto (the company's schema) and UsuarioRemoto differ.  The views
-- run with the rights of the account that created them (SQL SECURITY
-- DEFINER), so run this script as an administrator, with the shared
-- database selected (like schema.sql).
--
-- Expects these user variables, set by the caller (scripts/central-db.sh
-- company does it; schema and account names letters, digits and "_" only):
--   @base     the shared database
--   @esquema  the company's schema (created when missing)
--   @cnpj     the company's CNPJ, as in EMITENTE_CNPJ
--   @conta    the company's account
--   @senha    the account's password
-- Running it again recreates the views, the rights and the password.

SET NAMES utf8mb4;

-- Which column names the company in each table, and what the devices may do.
CREATE TEMPORARY TABLE mirto_tabelas_empresa (
  tabela  VARCHAR(64) NOT NULL,
  coluna  VARCHAR(64) NOT NULL,
  direitos VARCHAR(64) NOT NULL
);
INSERT INTO mirto_tabelas_empresa (tabela, coluna, direitos) VALUES
  ('EMITENTE',                   'CNPJ',          'SELECT'),
  ('USUARIOS',                   'EMITENTE_CNPJ', 'SELECT'),
  ('USUARIOS_MODULOS',           'EMITENTE_CNPJ', 'SELECT'),
  ('PESSOAS',                    'EMITENTE_CNPJ', 'SELECT, INSERT, UPDATE'),
  ('PESSOAS_EMAIL',              'EMITENTE_CNPJ', 'SELECT, INSERT, UPDATE'),
  ('PESSOAS_FONE',               'EMITENTE_CNPJ', 'SELECT, INSERT, UPDATE'),
  ('PRODUTOS',                   'EMITENTE_CNPJ', 'SELECT, INSERT, UPDATE'),
  ('PRODUTOS_TABELA_PRECO',      'EMITENTE_CNPJ', 'SELECT'),
  ('PRODUTOS_TABELA_PRECO_FIXO', 'EMITENTE_CNPJ', 'SELECT'),
  ('VENDAS',                     'EMITENTE_CNPJ', 'SELECT, INSERT, UPDATE'),
  ('VENDAS_ITENS',               'EMITENTE_CNPJ', 'SELECT, INSERT, UPDATE'),
  ('CONTAS_RECEBER',             'EMITENTE_CNPJ', 'SELECT, INSERT, UPDATE');

DELIMITER //
BEGIN NOT ATOMIC
  IF @base IS NULL OR @esquema IS NULL OR @cnpj IS NULL OR @conta IS NULL OR @senha IS NULL
     OR @esquema = @base OR @cnpj = '' OR @senha = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'empresa.sql: set @base, @esquema, @cnpj, @conta and @senha first';
  END IF;

  SET @mirto_sql = CONCAT('CREATE DATABASE IF NOT EXISTS `', @esquema,
                          '` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci');
  EXECUTE IMMEDIATE @mirto_sql;

  -- The account: created or reset, TLS required, no rights yet.
  SET @mirto_sql = CONCAT('CREATE USER IF NOT EXISTS ', QUOTE(@conta), '@''%'' IDENTIFIED BY ', QUOTE(@senha));
  EXECUTE IMMEDIATE @mirto_sql;
  SET @mirto_sql = CONCAT('ALTER USER ', QUOTE(@conta), '@''%'' IDENTIFIED BY ', QUOTE(@senha), ' REQUIRE SSL');
  EXECUTE IMMEDIATE @mirto_sql;
  SET @mirto_sql = CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', QUOTE(@conta), '@''%''');
  EXECUTE IMMEDIATE @mirto_sql;

  FOR t IN (SELECT tabela, coluna, direitos FROM mirto_tabelas_empresa) DO
    SET @mirto_sql = CONCAT('CREATE OR REPLACE ALGORITHM = MERGE SQL SECURITY DEFINER VIEW `', @esquema, '`.`',
                            t.tabela, '` AS SELECT * FROM `', @base, '`.`', t.tabela, '` WHERE `', t.coluna,
                            '` = ', QUOTE(@cnpj), ' WITH CASCADED CHECK OPTION');
    EXECUTE IMMEDIATE @mirto_sql;
    SET @mirto_sql = CONCAT('GRANT ', t.direitos, ' ON `', @esquema, '`.`', t.tabela, '` TO ',
                            QUOTE(@conta), '@''%''');
    EXECUTE IMMEDIATE @mirto_sql;
  END FOR;
END
//
DELIMITER ;

DROP TEMPORARY TABLE mirto_tabelas_empresa;
FLUSH PRIVILEGES;
