/*
 * Holds the binding's fixed tables: the five type registrations and the 24 operations with their
 * parameters and result types. Each is built once in a function-local static and returned by
 * reference, so pointers into them stay valid for the rest of the program. findGridvaleOperation
 * searches the operation table by name.
 */
#include "net/soap_types.h"

namespace gv {

const std::array<TypeRegistration, 5> &typeRegistrations()
{
    // The first entry stands for the interface itself and has an empty XML name; the other four
    // are the array, record and fault types under their wire names.
    static const std::array<TypeRegistration, 5> list{{
        {QLatin1StringView("Gridvale"), QLatin1StringView(), kServiceNs},
        {QLatin1StringView("list of text"), kArrayOfStringType, kServiceNs},
        {QLatin1StringView("list of rows of any-type values"), kArrayOfRowsType, kServiceNs},
        {QLatin1StringView("QueryBean"), kQueryBeanType, kBeanNs},
        {QLatin1StringView("CFCInvocationException"), kInvocationFaultType, kBeanNs},
    }};
    return list;
}

const std::array<OperationDef, 24> &gridvaleOperations()
{
    using L = QLatin1StringView;
    // Parameter definitions shared by several operations; they are copied into the table and
    // matter only the first time the static is built.
    const ParamDef scheduletype{L("scheduletype"), SoapType::String};
    const ParamDef poolAdminId{L("PoolAdmin_ID"), SoapType::String};
    // Parameter lists are in the order the service expects them. GetScores is the only operation
    // with a numeric parameter, and TestFunction is the only one that sends a record.
    static const std::array<OperationDef, 24> ops{{
        {L("GetTeams"), {scheduletype}, SoapType::QueryBean},
        {L("DeletePlayers"), {poolAdminId}, SoapType::Boolean},
        {L("GetPlayers"), {poolAdminId}, SoapType::QueryBean},
        {L("GetConferences"), {scheduletype}, SoapType::QueryBean},
        {L("AddPlayers"), {{L("Players"), SoapType::String}}, SoapType::Boolean},
        {L("GetPoolPlayers"), {poolAdminId}, SoapType::QueryBean},
        {L("AddPlayers2"), {{L("Players"), SoapType::String}}, SoapType::Boolean},
        {L("AddUpdatePool"), {{L("Pool"), SoapType::String}}, SoapType::Boolean},
        {L("AddPlayerPicks"), {{L("Picks"), SoapType::String}}, SoapType::Boolean},
        {L("GetSchedule"), {scheduletype}, SoapType::QueryBean},
        {L("DeletePoolPlayers"), {poolAdminId}, SoapType::Boolean},
        {L("GetWeeks"), {scheduletype}, SoapType::QueryBean},
        {L("DeletePicks"), {poolAdminId}, SoapType::Boolean},
        {L("GetScheduleTypes"), {}, SoapType::QueryBean},
        {L("DeletePool"), {poolAdminId, {L("PoolID"), SoapType::String}, {L("Password"), SoapType::String}},
         SoapType::AnyType},
        {L("AddPoolPlayers"), {{L("PoolPlayers"), SoapType::String}}, SoapType::Boolean},
        {L("UpdatePoolAdmin"), {{L("PoolAdmin"), SoapType::String}}, SoapType::Boolean},
        {L("GetPicks"), {poolAdminId}, SoapType::QueryBean},
        {L("GetNewPicks"), {poolAdminId}, SoapType::QueryBean},
        {L("AddPicks"), {{L("Picks"), SoapType::String}}, SoapType::Boolean},
        {L("GetActiveYear"), {}, SoapType::QueryBean},
        {L("GetPoolAdmin"), {poolAdminId, {L("Password"), SoapType::String}}, SoapType::QueryBean},
        {L("GetScores"), {scheduletype, {L("week"), SoapType::Double}}, SoapType::QueryBean},
        {L("TestFunction"), {{L("PoolAdmin"), SoapType::QueryBean}}, SoapType::Boolean},
    }};
    return ops;
}

// Compares the whole name, case-sensitively, against each entry in turn; for example "getteams"
// matches nothing and yields nullptr.
const OperationDef *findGridvaleOperation(QStringView name)
{
    for (const OperationDef &op : gridvaleOperations())
        if (op.name == name)
            return &op;
    return nullptr;
}

} // namespace gv
