-- Kalvenor register: five tables and one view.
-- Apply to an empty database, for example:
--   mariadb --default-character-set=utf8mb4 kalvenor < data/schema.sql
-- Text is stored as utf8mb4 with Slovak collation; the program itself talks cp1250.

CREATE TABLE chovatelia (
  id_chovatel INT NOT NULL AUTO_INCREMENT,
  nazov VARCHAR(50) NOT NULL DEFAULT '',
  adresa VARCHAR(50) NULL DEFAULT NULL,
  adresa1 VARCHAR(50) NULL DEFAULT NULL,
  popis TEXT NULL,
  PRIMARY KEY (id_chovatel),
  KEY chovatelia_nazov (nazov)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_slovak_ci;

CREATE TABLE kalvenor (
  id_jedinec INT NOT NULL AUTO_INCREMENT,
  cislo VARCHAR(20) NULL DEFAULT NULL,
  meno VARCHAR(20) NULL DEFAULT NULL,
  rasa VARCHAR(20) NULL DEFAULT NULL,
  farba VARCHAR(20) NULL DEFAULT NULL,
  otec VARCHAR(20) NULL DEFAULT NULL,
  matka VARCHAR(20) NULL DEFAULT NULL,
  popis TEXT NULL,
  id_chovatel INT NOT NULL DEFAULT -1,
  pohlavie INT NULL DEFAULT -1,
  zivy INT NOT NULL DEFAULT 0,
  web INT NOT NULL DEFAULT 0,
  akt INT NOT NULL DEFAULT 1,
  foto MEDIUMBLOB NULL DEFAULT NULL,
  foto_mini MEDIUMBLOB NULL DEFAULT NULL,
  fotka INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_jedinec),
  KEY kalvenor_cislo (cislo),
  KEY kalvenor_chovatel (id_chovatel, cislo),
  KEY kalvenor_akt (akt, cislo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_slovak_ci;

CREATE TABLE pristup (
  id_uzivatel INT NOT NULL AUTO_INCREMENT,
  id_chovatel INT NOT NULL DEFAULT -1,
  nazov VARCHAR(50) NOT NULL DEFAULT '',
  meno VARCHAR(20) NOT NULL DEFAULT '',
  heslo VARCHAR(255) NOT NULL DEFAULT '',
  aktivny INT NOT NULL DEFAULT 0,
  admin INT NOT NULL DEFAULT 0,
  sprava INT NOT NULL DEFAULT 0,
  uziv INT NOT NULL DEFAULT 0,
  tlac INT NOT NULL DEFAULT 0,
  data INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id_uzivatel),
  KEY pristup_meno (meno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_slovak_ci;

CREATE TABLE log (
  id_log INT NOT NULL AUTO_INCREMENT,
  id_uzivatel INT NOT NULL,
  akcia VARCHAR(500) NOT NULL DEFAULT '',
  cas VARCHAR(20) NOT NULL DEFAULT '',
  PRIMARY KEY (id_log),
  KEY log_uzivatel (id_uzivatel, id_log)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_slovak_ci;

-- The defaults are the report settings screen's initial state, so a fresh row
-- is usable at once. No unique key on id_uzivatel: its insert may run again.
CREATE TABLE zostavy (
  id_zostavy INT NOT NULL AUTO_INCREMENT,
  id_uzivatel INT NOT NULL,
  rasa INT NOT NULL DEFAULT 0,
  pchovatel INT NOT NULL DEFAULT 0,
  pjedincov INT NOT NULL DEFAULT 0,
  c_cislo VARCHAR(20) NOT NULL DEFAULT 'clBlack',
  c_meno VARCHAR(20) NOT NULL DEFAULT 'clBlue',
  c_rasa VARCHAR(20) NOT NULL DEFAULT 'clPurple',
  c_farba VARCHAR(20) NOT NULL DEFAULT 'clBlue',
  c_popis VARCHAR(20) NOT NULL DEFAULT 'clBlack',
  PRIMARY KEY (id_zostavy),
  KEY zostavy_uzivatel (id_uzivatel, id_zostavy)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_slovak_ci;

-- Exactly one row per individual: individuals without a breeder (-1) or with
-- a breeder that no longer exists keep their row with an empty breeder name.
CREATE SQL SECURITY INVOKER VIEW view_kalvenor AS
SELECT k.id_jedinec, k.cislo, k.meno, k.rasa, k.farba, k.otec, k.matka, k.popis,
       k.id_chovatel, k.pohlavie, k.zivy, k.web, k.akt, k.fotka,
       c.nazov AS chovatel
FROM kalvenor k
LEFT JOIN chovatelia c ON c.id_chovatel = k.id_chovatel;
