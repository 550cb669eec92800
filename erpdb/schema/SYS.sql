-- The catalogue of the embedded database: its logins and roles, and DUAL.
-- Passwords are kept only as salted PBKDF2-SHA256 digests; '!' means "no password set yet".
CREATE TABLE DB_USERS (
    USERNAME       TEXT PRIMARY KEY,
    PASSWORD_HASH  TEXT NOT NULL DEFAULT '!'
);

CREATE TABLE DB_ROLES (
    ROLE           TEXT PRIMARY KEY,
    PASSWORD_HASH  TEXT NOT NULL DEFAULT '!'
);

CREATE TABLE DUAL (DUMMY TEXT);
INSERT INTO DUAL VALUES ('X');

INSERT INTO DB_ROLES (ROLE) VALUES ('VELDO_USER');
