-- VELDO_FIN: finance. Price indices and their values, payment conditions of sales and
-- invoices with their installments, and the payable titles of incoming invoices.
-- Dates are stored as text 'YYYY-MM-DD HH:MM:SS'.

-- Price indices. Index 1 is plain money ("REAL"): prices written in it need no conversion.
-- PERIODICIDADE: D daily values, M monthly values (dated the first day of the month).
CREATE TABLE INDICE (
    CODIGO_INDICE  NUMBER(10)   NOT NULL PRIMARY KEY,
    DESCRICAO      VARCHAR2(40) NOT NULL,
    PERIODICIDADE  CHAR(1)      NOT NULL DEFAULT 'D'
);

-- The value of an index on a date; the value on a day without a row is the one of the
-- latest earlier row.
CREATE TABLE INDICE_VALOR (
    CODIGO_INDICE  NUMBER(10)    NOT NULL,
    DATA           DATE          NOT NULL,
    VALOR          NUMBER(15,6)  NOT NULL,
    PRIMARY KEY (CODIGO_INDICE, DATA)
);

CREATE TABLE CONDICAO_PAGAMENTO (
    SEQUENCIAL_CONDICAO_PAGAMENTO  NUMBER(10)   NOT NULL PRIMARY KEY,
    DESCRICAO                      VARCHAR2(60) NOT NULL,
    ATIVO                          NUMBER(1)    NOT NULL DEFAULT 1
);

-- Installments: due DIAS days after the reference date, PERCENTUAL of the total.
CREATE TABLE CONDICAO_PAGAMENTO_PARCELA (
    SEQUENCIAL_CONDICAO_PAGAMENTO  NUMBER(10)    NOT NULL,
    NUMERO_PARCELA                 NUMBER(3)     NOT NULL,
    DIAS                           NUMBER(5)     NOT NULL,
    PERCENTUAL                     NUMBER(15,4)  NOT NULL,
    PRIMARY KEY (SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_PARCELA)
);

-- Payable titles. Those of an incoming invoice carry its key; their due dates are the
-- invoice's real payment terms. SITUACAO: A aberto, P pago, C cancelado.
CREATE TABLE TITULO_PAGAR (
    ID_TITULO_PAGAR          NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA           NUMBER(10)    NOT NULL,
    CODIGO_FORNECEDOR        NUMBER(10),
    SEQUENCIAL_NOTA_ENTRADA  NUMBER(10),
    NUMERO_DOCUMENTO         VARCHAR2(20),
    PARCELA                  NUMBER(3)     NOT NULL,
    DATA_EMISSAO             DATE,
    DATA_VENCIMENTO          DATE          NOT NULL,
    VALOR                    NUMBER(15,2)  NOT NULL,
    SITUACAO                 CHAR(1)       NOT NULL DEFAULT 'A'
);
CREATE INDEX TITULO_PAGAR_NOTA_IX ON TITULO_PAGAR (SEQUENCIAL_NOTA_ENTRADA, DATA_VENCIMENTO);
