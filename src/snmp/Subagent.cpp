#include "snmp/Subagent.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/agent/net-snmp-agent-includes.h>
#include <net-snmp/library/large_fd_set.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vm::snmp {
namespace {

std::vector<oid> toNetSnmp(const Oid& o) { return {o.begin(), o.end()}; }

// An arc beyond 32 bits (which SNMP does not allow, but the library's oid type holds) becomes the largest one and
// ends the OID: no instance of ours has that arc, so GET finds nothing and GETNEXT goes past all that share the
// arcs before it, as it would for the true OID.
Oid fromNetSnmp(const oid* name, std::size_t length) {
    Oid out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        if (name[i] >= 0xFFFFFFFFu) {
            out.push_back(0xFFFFFFFFu);
            break;
        }
        out.push_back(static_cast<std::uint32_t>(name[i]));
    }
    return out;
}

void setValue(netsnmp_variable_list* vb, const Value& v) {
    switch (v.type) {
    case Value::Type::Integer: snmp_set_var_typed_integer(vb, ASN_INTEGER, static_cast<long>(v.number)); break;
    case Value::Type::Unsigned: snmp_set_var_typed_integer(vb, ASN_UNSIGNED, static_cast<long>(v.number)); break;
    case Value::Type::TimeTicks: snmp_set_var_typed_integer(vb, ASN_TIMETICKS, static_cast<long>(v.number)); break;
    case Value::Type::Text: snmp_set_var_typed_value(vb, ASN_OCTET_STR, v.text.data(), v.text.size()); break;
    case Value::Type::IpAddress: snmp_set_var_typed_value(vb, ASN_IPADDRESS, v.text.data(), v.text.size()); break;
    }
}

bool within(const Oid& oid, const Oid& subtree) {
    return oid.size() >= subtree.size() && std::equal(subtree.begin(), subtree.end(), oid.begin());
}

int handleRequests(netsnmp_mib_handler* handler, netsnmp_handler_registration*, netsnmp_agent_request_info* info,
                   netsnmp_request_info* requests) {
    const auto& objects = *static_cast<const MibObjects*>(handler->myvoid);
    static const Oid subtree = mib::root();
    for (netsnmp_request_info* r = requests; r; r = r->next) {
        if (r->processed) continue;
        netsnmp_variable_list* vb = r->requestvb;
        const Oid asked = fromNetSnmp(vb->name, vb->name_length);
        switch (info->mode) {
        case MODE_GET:
            if (auto v = objects.get(asked)) setValue(vb, *v);
            else netsnmp_set_request_error(info, r, SNMP_NOSUCHINSTANCE);
            break;
        case MODE_GETNEXT:
            // Past our last object the request is left unanswered: the agent goes on to the next subtree.
            if (auto b = objects.next(asked); b && within(b->oid, subtree)) {
                const auto name = toNetSnmp(b->oid);
                snmp_set_var_objid(vb, name.data(), name.size());
                setValue(vb, b->value);
            }
            break;
        default:
            netsnmp_set_request_error(info, r, SNMP_ERR_NOTWRITABLE);
            break;
        }
    }
    return SNMP_ERR_NOERROR;
}

}  // namespace

Subagent::Subagent(const MibObjects& objects) : objects_(objects) {}

Subagent::~Subagent() {
    if (started_) snmp_shutdown(name_.c_str());
    if (!stateFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(stateFolder_, ignored);
    }
}

bool Subagent::start(const SubagentOptions& options, std::string* error) {
    name_ = options.name;
    // No MIB files are needed to serve numeric OIDs, and without this the library looks for the system's
    // default modules and reports each one missing.
    ::setenv("MIBS", "", 0);
    snmp_enable_stderrlog();
    // The library makes folders in its state folder even with nothing to keep (an index of TLS certificates):
    // a folder of this run, not the system's /var/lib/snmp, unless SNMP_PERSISTENT_DIR names one.
    if (!std::getenv("SNMP_PERSISTENT_DIR")) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmaren-snmp-agent.XXXXXX";
        if (::mkdtemp(pattern.data())) {
            stateFolder_ = pattern;
            std::error_code ignored;  // made here, it is not announced on standard error at every start
            std::filesystem::create_directory(stateFolder_ + "/cert_indexes", ignored);
            set_persistent_directory(stateFolder_.c_str());
        }
    }
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_ROLE, 1);
    if (!options.socket.empty())
        netsnmp_ds_set_string(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_X_SOCKET, options.socket.c_str());
    netsnmp_ds_set_int(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_AGENTX_PING_INTERVAL, options.reconnectSeconds);
    // Nothing of ours to keep between runs, and no state file under /var/lib/snmp to write.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    // Timers run from `wait` and `process` on the caller's loop, not from SIGALRM.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_ALARM_DONT_USE_SIG, 1);
    if (init_agent(name_.c_str()) != 0) {
        if (error) *error = "the SNMP agent library did not start";
        return false;
    }
    started_ = true;
    netsnmp_mib_handler* handler = netsnmp_create_handler("velmaren", handleRequests);
    handler->myvoid = const_cast<MibObjects*>(&objects_);
    const auto root = toNetSnmp(mib::root());
    netsnmp_handler_registration* registration =
        netsnmp_handler_registration_create("velmaren", handler, root.data(), root.size(), HANDLER_CAN_RONLY);
    if (!registration || netsnmp_register_handler(registration) != MIB_REGISTERED_OK) {
        if (error) *error = "cannot register " + oidText(mib::root());
        return false;
    }
    init_snmp(name_.c_str());
    // Reading the configuration sets the library's own default again; the interval counts from here on.
    netsnmp_ds_set_int(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_AGENTX_PING_INTERVAL, options.reconnectSeconds);
    return true;
}

void Subagent::process() { agent_check_and_process(0); }

Subagent::Wait Subagent::wait() const {
    Wait w;
    int count = 0;
    int block = 1;
    timeval timeout{};
    netsnmp_large_fd_set fds;
    netsnmp_large_fd_set_init(&fds, FD_SETSIZE);
    snmp_select_info2(&count, &fds, &timeout, &block);
    for (int fd = 0; fd < count; ++fd)
        if (NETSNMP_LARGE_FD_ISSET(fd, &fds)) w.readable.push_back(fd);
    netsnmp_large_fd_set_cleanup(&fds);
    if (!block) w.timeoutMs = static_cast<int>(timeout.tv_sec * 1000 + (timeout.tv_usec + 999) / 1000);
    return w;
}

void Subagent::send(const NotificationMessage& message) {
    static const oid trapOidObject[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};  // snmpTrapOID.0
    netsnmp_variable_list* vars = nullptr;
    const auto trapOid = toNetSnmp(message.trapOid);
    snmp_varlist_add_variable(&vars, trapOidObject, OID_LENGTH(trapOidObject), ASN_OBJECT_ID, trapOid.data(),
                              trapOid.size() * sizeof(oid));
    for (const Binding& b : message.objects) {
        const auto name = toNetSnmp(b.oid);
        netsnmp_variable_list* vb = snmp_varlist_add_variable(&vars, name.data(), name.size(), ASN_NULL, nullptr, 0);
        if (vb) setValue(vb, b.value);
    }
    send_v2trap(vars);
    snmp_free_varbind(vars);
}

std::uint32_t Subagent::uptimeTicks() const { return static_cast<std::uint32_t>(netsnmp_get_agent_uptime()); }

}  // namespace vm::snmp
