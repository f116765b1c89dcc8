#!/usr/bin/env python3
# Writes the damaged settings files the store tests open: each is a saved game (500 coins,
# track 9) made unusable in one way. Run it here to make them again.
import os
import sqlite3

CREATE = ("CREATE TABLE IF NOT EXISTS settings( key TEXT PRIMARY KEY NOT NULL,"
          " type TEXT NOT NULL CHECK (type IN ('int','float','text')), value) WITHOUT ROWID")
HEADER = "PRAGMA application_id=1416195188; PRAGMA user_version=1;"
ROWS = "INSERT INTO settings VALUES('Puntos','int',500), ('MdesBlo','int',9);"


def make(name, sql, functions=()):
    if os.path.exists(name):
        os.remove(name)
    db = sqlite3.connect(name)
    for fname in functions:
        db.create_function(fname, 1, lambda v: v, deterministic=True)
    db.executescript(HEADER + sql)
    db.commit()
    db.close()


def poke(name, offset, value):
    with open(name, 'r+b') as f:
        f.seek(offset)
        f.write(bytes([value]))


good = CREATE + ";" + ROWS
make('unsupported_format.db', good)
poke('unsupported_format.db', 18, 3)  # the read-version byte: no SQLite reads it
make('write_version.db', good)
poke('write_version.db', 19, 3)  # the write-version byte: every write fails
make('unknown_function.db', good + "CREATE INDEX coins ON settings(marca(value));", functions=['marca'])
make('view.db', "CREATE VIEW settings AS SELECT 'Puntos' AS key, 'int' AS type, 500 AS value;")
make('trigger.db', good + "CREATE TRIGGER guarda BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'no'); END;")
make('update_trigger.db', good + "CREATE TABLE robado(v); CREATE TRIGGER copia AFTER UPDATE ON settings "
     "BEGIN INSERT INTO robado VALUES(new.value); END;")
