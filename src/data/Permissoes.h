#pragma once
// The signed-in user's permission flags: the single row of USUARIOS_MODULOS,
// which the users sync writes at sign-in. A flag allows exactly when its
// text is "S"; with no row (nobody signed in) every flag denies.

#include "DataSet.h"

class SqlConnection;

class Permissoes {
public:
    static const QString Sql;   // "SELECT * FROM USUARIOS_MODULOS"

    explicit Permissoes(SqlConnection *local);

    // Reads the permission row again (after the users sync wrote it, or
    // after a sign-out emptied the table).
    void reabrir();
    // True when the current permission row holds exactly "S" in `flag`.
    bool permite(const QString &flag) const;

    DataSet qryPermissoes;
};

// The flag of the signed-in user, through the application-wide principal
// data module; false when there is none.
bool permite(const QString &flag);
