-- Tables that the stored units of VELDO_MAT keep for themselves (history, changes to undo).

-- What each occurrence's resolution changed in its purchase order, so that undoing it
-- reverses exactly those changes and nothing done to the order since. One row per occurrence
-- whose resolution has begun on an order (the review of GERA_HISTORICO_ALTERACOES_OC or a
-- first change); DESFAZER_ALTERACOES_OC drops it with the changes.
CREATE TABLE OC_RESOLUCAO_OCORRENCIA (
    ID_NOTA_ENTRADA_OCORRENCIA  NUMBER(10)   NOT NULL PRIMARY KEY,
    ANO_ORDEM_COMPRA            NUMBER(10)   NOT NULL,
    NUMERO_ORDEM_COMPRA         NUMBER(10)   NOT NULL,
    USUARIO                     VARCHAR2(30),
    DATA                        DATE         NOT NULL
);
CREATE INDEX OC_RESOLUCAO_OCORRENCIA_OC_IX ON OC_RESOLUCAO_OCORRENCIA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA);

-- The changes themselves, one row per value: a row of the order's tables that a procedure
-- inserted (OPERACAO 'I', its values in VALOR_NOVO), updated ('U', each changed column with
-- its value before and after) or deleted ('D', its values in VALOR_ANTERIOR). CHAVE is the
-- row's key within the order (item, adjustment or installment; NULL for the header) and LINHA
-- the rowid it had, so a deleted row comes back where it was. SEQUENCIA orders the changes of
-- one occurrence; the values columns have no declared type so that every value is kept
-- exactly as it was stored.
CREATE TABLE OC_RESOLUCAO_ALTERACAO (
    ID_NOTA_ENTRADA_OCORRENCIA  NUMBER(10)   NOT NULL,
    SEQUENCIA                   NUMBER(10)   NOT NULL,
    TABELA                      VARCHAR2(30) NOT NULL,
    CHAVE                       NUMBER(10),
    LINHA                       NUMBER(19),
    OPERACAO                    CHAR(1)      NOT NULL,
    COLUNA                      VARCHAR2(30) NOT NULL,
    VALOR_ANTERIOR,
    VALOR_NOVO
);
CREATE INDEX OC_RESOLUCAO_ALTERACAO_IX ON OC_RESOLUCAO_ALTERACAO (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIA);

-- Change history of purchase orders written by the occurrence package: what an occurrence
-- found different from the invoice, what each procedure changed, and undos.
CREATE TABLE ORDEM_COMPRA_HISTORICO (
    ID_ORDEM_COMPRA_HISTORICO   NUMBER(10)      NOT NULL PRIMARY KEY,
    ANO_ORDEM_COMPRA            NUMBER(10)      NOT NULL,
    NUMERO_ORDEM_COMPRA         NUMBER(10)      NOT NULL,
    ID_NOTA_ENTRADA_OCORRENCIA  NUMBER(10),
    DATA                        DATE            NOT NULL,
    USUARIO                     VARCHAR2(30),
    NOME_TERMINAL               VARCHAR2(64),
    DESCRICAO                   VARCHAR2(4000)  NOT NULL
);
CREATE INDEX ORDEM_COMPRA_HISTORICO_OC_IX ON ORDEM_COMPRA_HISTORICO (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, DATA);
CREATE INDEX ORDEM_COMPRA_HISTORICO_OCORR_IX ON ORDEM_COMPRA_HISTORICO (ID_NOTA_ENTRADA_OCORRENCIA);
