-- VELDO_FIS: fiscal registers. The companies of the group, the fiscal document models and
-- the electronic invoice documents retrieved from the tax authority.
-- Dates are stored as text 'YYYY-MM-DD HH:MM:SS'.

CREATE TABLE EMPRESA (
    CODIGO_EMPRESA  NUMBER(10)   NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL    VARCHAR2(60) NOT NULL,
    NOME_FANTASIA   VARCHAR2(60),
    CIDADE          VARCHAR2(40),
    UF              CHAR(2),
    -- the company's logo as a Windows bitmap (BMP) file, printed on reports
    LOGOTIPO        BLOB
);

-- Fiscal document models (55 NF-e, 01 nota fiscal modelo 1, ...). SERIE_PADRAO is the
-- default series; FORMATO_SERIE, when set, is the number format that writes it ('000').
CREATE TABLE MODELO_DOCUMENTO_EFD (
    ID_MODELO_DOCUMENTO_EFD  NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO                   VARCHAR2(2)   NOT NULL,
    DESCRICAO                VARCHAR2(100) NOT NULL,
    SERIE_PADRAO             VARCHAR2(3),
    FORMATO_SERIE            VARCHAR2(10)
);

-- Electronic invoices addressed to the companies, as returned by the tax authority's
-- document distribution; CHAVE is the 44-digit access key. A key may be returned twice
-- (a new consultation after an event), so CHAVE is not unique.
CREATE TABLE MDE_CONSULTARETORNO (
    ID_MDE_CONSULTARETORNO  NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA          NUMBER(10)    NOT NULL,
    CHAVE                   VARCHAR2(44)  NOT NULL,
    CNPJ_EMITENTE           VARCHAR2(14),
    NOME_EMITENTE           VARCHAR2(60),
    DATA_EMISSAO            DATE,
    VALOR_NF                NUMBER(15,2),
    SITUACAO_NFE            CHAR(1),
    DATA_CONSULTA           DATE
);
CREATE INDEX MDE_CONSULTARETORNO_CHAVE_IX ON MDE_CONSULTARETORNO (CHAVE);
