#pragma once

#include <QString>

namespace db {

class Connection;

// Values a fresh database starts with.
namespace fresh {
inline constexpr const char* kSuperUser = "超级用户";
inline constexpr const char* kSuperUserPassword = "123456";
inline constexpr const char* kOtherType = "其它类型";
inline constexpr const char* kDefaultStandard = "默认标准";
inline constexpr int kDefaultStandardRent = 2;  // yuan
inline constexpr int kDeposit = 10;             // yuan
inline constexpr int kTimeLimitDays = 7;
inline constexpr const char* kReminderOn = "是";
inline constexpr int kCycleDays = 1;
}  // namespace fresh

// The version of the tables this program reads and writes, kept in the file's user_version. Version 0 is the
// sixteen tables of the first release; each later version adds tables or columns, never removes or renames one.
inline constexpr int kSchemaVersion = 6;

// A table added after the first release, with the version that added it.
struct AddedTable {
    const char* name;
    int version;
    // Kept from other tables by the file engine itself (an index of our own): never copied as data, and absent on a
    // database server, which indexes for itself.
    bool derived = false;
};
extern const AddedTable kAddedTables[7];

// Creates the tables of this version and the rows that must always exist on an empty connection.
void createSchema(Connection& connection);
// The schema version of the open file.
int schemaVersion(Connection& connection);
// Brings a file of an older version up to this one, in one transaction: either every step is applied and the version
// written, or the file stays as it was. Does nothing for a file of this version; a newer one is not touched.
void upgradeSchema(Connection& connection);
// Writes a fresh encrypted database file; refuses (db::Error) when the file already exists.
void writeFreshDatabase(const QString& path);

}  // namespace db
