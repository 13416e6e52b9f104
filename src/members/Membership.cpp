/*
 * Carries out the member rules on one database connection: checks of a typed scheme or member,
 * lookups of schemes and member names, and the writes for deleting a scheme or member, saving a
 * member and renewing. Deletes and renewals open a db::Transaction before their first read and
 * commit only after their last statement, so an early return leaves nothing committed. Fees
 * received go to the journal through recordFee, which skips a zero amount. followMember and
 * recordJoining open no transaction of their own; they run while the member row is being saved.
 */
#include "members/Membership.h"

#include "common/Journal.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"

namespace members {

namespace {
// A member's payment received; a fee of 0 moves nothing.
void recordFee(const db::Connection& connection, journal::Kind kind, db::Money fee, const QString& number) {
    // Money() is the zero amount, so a scheme without a fee, or a name no scheme has, adds no
    // journal entry.
    if (fee == db::Money()) return;
    journal::Entry entry;
    entry.kind = kind;
    entry.amount = fee;
    entry.memberId = number;
    journal::append(connection, entry);
}

// The text of the first column of the first row, read to the end before anything is written; none without a row.
template <class... Values>
std::optional<QString> firstText(db::Connection& connection, const char* sql, const Values&... values) {
    db::Sql q(connection, sql, values...);
    // No row means the key is unknown; every caller then returns without writing.
    if (!q.next()) return std::nullopt;
    return q.text(0);
}
}  // namespace

bool SchemeTerms::countsDiscs() const {
    // Any other text counts days, the empty type of an unknown scheme included.
    return type == vocab::countScheme();
}

Membership::Membership(db::Connection& connection) : connection_(connection) {}

Membership::Membership() : Membership(db::Connection::shared()) {}

// The first failing check is returned, so a scheme missing both its name and its fee reports
// NoName only. Example: a grant of 0 gives GrantNotPositive; fee 0 with everything else set gives
// NoFee.
std::optional<SchemeRefusal> Membership::checkScheme(const SchemeEntry& scheme) {
    if (scheme.name.isEmpty()) return SchemeRefusal::NoName;
    if (scheme.type.isEmpty()) return SchemeRefusal::NoType;
    if (!scheme.grant) return SchemeRefusal::NoGrant;
    if (*scheme.grant <= 0) return SchemeRefusal::GrantNotPositive;
    if (scheme.fee < db::Money()) return SchemeRefusal::NegativeFee;
    if (scheme.fee == db::Money()) return SchemeRefusal::NoFee;
    return std::nullopt;
}

QStringList Membership::schemeNames() const {
    QStringList names;
    // Each row yields one entry, so a name stored twice appears twice.
    db::Sql q(connection_, "select SystemName from TMemberSystem");
    while (q.next()) names << q.text(0);
    return names;
}

SchemeTerms Membership::schemeNamed(const QString& name) const {
    SchemeTerms terms;
    db::Sql q(connection_, "select SystemType, RewardDaysOrCounts, PayCash from TMemberSystem where SystemName=?",
              name);
    if (!q.next()) return terms;
    terms.found = true;
    terms.type = q.text(0);
    terms.grant = q.integer(1);
    terms.fee = q.money(2);
    return terms;
}

QString Membership::memberName(const QString& number) const {
    return firstText(connection_, "select MemberName from TMemberResource where PersonId=?", number)
        .value_or(QString());
}

// Members and payments refer to a scheme by its name only, so everything under that name goes, also what belongs to
// another scheme of the same name.
void Membership::deleteScheme(qint64 schemeId) {
    db::Transaction action(connection_);
    const auto name = firstText(connection_, "select SystemName from TMemberSystem where Id=?", schemeId);
    // Returning here leaves the transaction uncommitted, and nothing has been written yet.
    if (!name) return;
    db::run(connection_, "delete from TMemberSystem where Id=?", schemeId);
    db::run(connection_, "delete from TMemberResource where AttributeType=?", *name);
    db::run(connection_, "delete from TMemberKeepOnToll where AttributeType=?", *name);
    action.commit();
}

std::optional<MemberRefusal> Membership::checkMember(const MemberEntry& member) const {
    if (member.name.isEmpty()) return MemberRefusal::NoName;
    if (member.number.isEmpty()) return MemberRefusal::NoNumber;
    if (member.scheme.isEmpty()) return MemberRefusal::NoScheme;
    // A stored member may keep its own number, since id<>? leaves its own row out. Example: member
    // 7 saving number A001 passes when only row 7 has A001, and gets NumberOfAnother when row 9
    // has it.
    if (member.id != 0) {
        if (db::exists(connection_, "select id from TMemberResource where PersonId=? and id<>?", member.number,
                       member.id))
            return MemberRefusal::NumberOfAnother;
    } else if (db::exists(connection_, "select id from TMemberResource where PersonId=?", member.number)) {
        return MemberRefusal::NumberExists;
    }
    return std::nullopt;
}

// The rows are found under the number stored before this change, so a new number carries the history along.
void Membership::followMember(const MemberEntry& member) {
    // The number is read from the stored row, so this must run before the member row takes the new
    // number; an id with no row leaves the payment rows as they are.
    const auto storedNumber = firstText(connection_, "select PersonId from TMemberResource where id=?", member.id);
    if (!storedNumber) return;
    db::run(connection_, "update TMemberKeepOnToll set PersonId=?, MemberName=? where PersonId=?", member.number,
            member.name, *storedNumber);
}

void Membership::recordJoining(const Joining& joining) {
    db::run(connection_,
            "insert into TMemberKeepOnToll (KeeponDate, PersonId, MemberName, AttributeType, AllowDaysOrCounts) "
            "values (?,?,?,?,?)",
            joining.date, joining.number, joining.name, joining.scheme, joining.grant);
    // The fee is looked up by the scheme name again, so a name with no scheme records no fee.
    recordFee(connection_, journal::Kind::JoiningFee, schemeNamed(joining.scheme).fee, joining.number);
}

void Membership::deleteMember(qint64 memberId) {
    db::Transaction action(connection_);
    // The number is read before the member row is deleted, because the payment rows are found only
    // by that number.
    const auto number = firstText(connection_, "select PersonId from TMemberResource where id=?", memberId);
    if (!number) return;
    db::run(connection_, "delete from TMemberResource where id=?", memberId);
    db::run(connection_, "delete from TMemberKeepOnToll where PersonId=?", *number);
    action.commit();
}

std::optional<RenewalRefusal> Membership::renew(const Renewal& renewal) {
    // Checked before the transaction opens, so an empty scheme is refused without touching the
    // database.
    if (renewal.scheme.isEmpty()) return RenewalRefusal::NoScheme;
    db::Transaction action(connection_);
    qint64 memberId = 0;
    qint64 remain = 0;
    {
        // The block ends this query before the member row is written to.
        db::Sql member(connection_, "select id, RemainDaysOrCounts from TMemberResource where PersonId=?",
                       renewal.number);
        // Renewing a number nobody has would make a member row holding only the renewal.
        if (!member.next()) return RenewalRefusal::NoMember;
        memberId = member.integer(0);
        remain = member.integer(1);
    }
    const SchemeTerms scheme = schemeNamed(renewal.scheme);
    // Example: a member with 3 left renewing into a scheme granting 10 ends with 13 remaining and
    // 10 allowed; the grant replaces AllowDaysOrCounts but adds to RemainDaysOrCounts.
    remain += scheme.grant;

    db::run(connection_,
            "update TMemberResource set AllowDaysOrCounts=?, AttributeType=?, RemainDaysOrCounts=? where id=?",
            scheme.grant, renewal.scheme, remain, memberId);
    db::run(connection_,
            "insert into TMemberKeepOnToll (KeeponDate, PersonId, MemberName, PayCash, AttributeType, "
            "AllowDaysOrCounts) values (?,?,?,?,?,?)",
            db::Clock::today(), renewal.number, renewal.paidBy, scheme.fee, renewal.scheme, scheme.grant);
    // The journal entry is written on the same connection before the commit.
    recordFee(connection_, journal::Kind::RenewalFee, scheme.fee, renewal.number);
    action.commit();
    return std::nullopt;
}

}  // namespace members
