#pragma once
// The vocabularies of the SQL dialects, each a comma-separated word text that the SQL highlighter
// splits into its keyword list when the dialect is chosen. Letter case does not matter to the
// lookup, so each list keeps the spelling it was collected in. No word occurs twice in a dialect.

// sqlStandard: reserved words.
extern const char* const SQLStandardKeywords;  // 126 words

// sqlInterbase6.
extern const char* const SQLInterbase6DataTypes;  // 13 words
extern const char* const SQLInterbase6Functions;  // 8 words
extern const char* const SQLInterbase6Keywords;   // 251 words

// sqlMSSQL7; its functions include the system functions spelled with a leading "@@".
extern const char* const SQLMSSQL7Keywords;   // 197 words
extern const char* const SQLMSSQL7DataTypes;  // 24 words
extern const char* const SQLMSSQL7Functions;  // 139 words

// sqlMySQL.
extern const char* const SQLMySQLKeywords;   // 161 words
extern const char* const SQLMySQLDataTypes;  // 27 words
extern const char* const SQLMySQLFunctions;  // 143 words

// sqlOracle. The comment words start a comment that runs to the end of the line.
extern const char* const SQLOracleKeywords;         // 384 words
extern const char* const SQLOracleDataTypes;        // 26 words
extern const char* const SQLOracleExceptions;       // 20 words
extern const char* const SQLOracleFunctions;        // 151 words
extern const char* const SQLOracleCommentWords;     // 4 words
extern const char* const SQLOracleDefaultPackages;  // 5 words
extern const char* const SQLOraclePLSQLKeywords;    // 130 words
extern const char* const SQLOracleSQLPlusCommands;  // 11 words

// sqlSybase: the vocabulary a new SQL highlighter starts with.
extern const char* const SQLSybaseKeywords;  // 373 words

// sqlIngres.
extern const char* const SQLIngresDataTypes;  // 23 words
extern const char* const SQLIngresKeywords;   // 315 words
extern const char* const SQLIngresFunctions;  // 102 words
