-- VELDO: the ERP's core schema. Here only what every module shares: which companies each
-- login may work with, and the key counters.

-- The companies each login may use. A login with no row here sees no company at all.
CREATE TABLE USUARIO_EMPRESA (
    USUARIO         VARCHAR2(30) NOT NULL,
    CODIGO_EMPRESA  NUMBER(10)   NOT NULL,
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- The companies of the connected login. ORA_USER() is registered by the engine on every
-- connection (it is the login, upper case), so the view is only usable through the engine.
CREATE VIEW EMPRESAS_PERMITIDAS AS
    SELECT CODIGO_EMPRESA FROM USUARIO_EMPRESA WHERE USUARIO = ORA_USER();

-- Key counters: one row per sequence, named '<SCHEMA>.<TABLE>' after the table whose key it
-- feeds (for example 'VELDO_MAT.NOTA_ENTRADA_OCORR_LOG'). ULTIMO_VALOR is the last key
-- handed out; the next one is ULTIMO_VALOR + 1. The database creator seeds one row per
-- table listed below with the largest key present after loading, so writers increment it
-- in their own transaction and never collide with loaded rows.
CREATE TABLE SEQUENCIAS (
    NOME_SEQUENCIA  VARCHAR2(61) NOT NULL PRIMARY KEY,
    ULTIMO_VALOR    NUMBER(10)   NOT NULL DEFAULT 0
);
