-- Tables that the stored units of VELDO_MAT keep for themselves (history, before-images).

-- Before-images of purchase orders. The first package procedure that changes an order on
-- behalf of an occurrence copies the whole order (header, items, their price adjustments and
-- payment installments) here; DESFAZER_ALTERACOES_OC puts those rows back exactly and drops
-- the copy. One row per occurrence holding an image; SEQUENCIA orders the images of one
-- order, so that an older one is never restored over changes made after it.
CREATE TABLE OC_IMAGEM_OCORRENCIA (
    ID_NOTA_ENTRADA_OCORRENCIA  NUMBER(10)   NOT NULL PRIMARY KEY,
    ANO_ORDEM_COMPRA            NUMBER(10)   NOT NULL,
    NUMERO_ORDEM_COMPRA         NUMBER(10)   NOT NULL,
    SEQUENCIA                   NUMBER(10)   NOT NULL,
    USUARIO                     VARCHAR2(30),
    DATA                        DATE         NOT NULL
);
CREATE INDEX OC_IMAGEM_OCORRENCIA_ORDEM_IX ON OC_IMAGEM_OCORRENCIA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIA);

-- The copied rows mirror their tables column for column (same declared affinities, so every
-- value comes back exactly as it was), plus the occurrence and the row's original rowid.
CREATE TABLE OC_IMAGEM_ORDEM_COMPRA AS
    SELECT CAST(NULL AS NUMBER) AS ID_NOTA_ENTRADA_OCORRENCIA, rowid AS LINHA, * FROM ORDEM_COMPRA WHERE 0;
CREATE INDEX OC_IMAGEM_ORDEM_COMPRA_IX ON OC_IMAGEM_ORDEM_COMPRA (ID_NOTA_ENTRADA_OCORRENCIA);

CREATE TABLE OC_IMAGEM_ITEM_COMPRA AS
    SELECT CAST(NULL AS NUMBER) AS ID_NOTA_ENTRADA_OCORRENCIA, rowid AS LINHA, * FROM ITEM_COMPRA WHERE 0;
CREATE INDEX OC_IMAGEM_ITEM_COMPRA_IX ON OC_IMAGEM_ITEM_COMPRA (ID_NOTA_ENTRADA_OCORRENCIA);

CREATE TABLE OC_IMAGEM_ITEM_COMPRA_REAJUSTE AS
    SELECT CAST(NULL AS NUMBER) AS ID_NOTA_ENTRADA_OCORRENCIA, rowid AS LINHA, * FROM ITEM_COMPRA_REAJUSTE WHERE 0;
CREATE INDEX OC_IMAGEM_ITEM_REAJUSTE_IX ON OC_IMAGEM_ITEM_COMPRA_REAJUSTE (ID_NOTA_ENTRADA_OCORRENCIA);

CREATE TABLE OC_IMAGEM_ORDEM_COMPRA_PARCELA AS
    SELECT CAST(NULL AS NUMBER) AS ID_NOTA_ENTRADA_OCORRENCIA, rowid AS LINHA, * FROM ORDEM_COMPRA_PARCELA WHERE 0;
CREATE INDEX OC_IMAGEM_PARCELA_IX ON OC_IMAGEM_ORDEM_COMPRA_PARCELA (ID_NOTA_ENTRADA_OCORRENCIA);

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
