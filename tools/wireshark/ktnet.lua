-- KT-Net for Wireshark and tshark: the UDP command protocol of the rack device's network controller.
--
-- Every request is named, the identification reply, the 1032-byte status reply (four demodulator blocks of
-- either family), the Load Data programming records and the 25-byte acknowledgements are decoded field by
-- field, each reply is linked to its request, and a datagram of the wrong length is flagged as malformed.
-- Levels, C/N, SNR, error rates and bit rates are computed as the controller program computes them, so the
-- numbers match its window. Fields live under "ktnet." (ktnet.status.level_dbm < -65).
--
-- Use: wireshark -X lua_script:ktnet.lua capture.pcap, or copy this file into a plugin folder.

-- Wireshark loads every copy it is given, from its plugin folders and from -X lua_script:, and a protocol can be
-- registered only once: with the package installed, a second copy would stop at Proto() with an error. The first
-- copy loaded is used and a later one says so and steps aside. Each script runs in an environment of its own,
-- so the mark goes into the shared globals.
local this_file = debug.getinfo(1, "S").source:gsub("^@", "")
local loaded_from = rawget(_G, "ktnet_dissector_loaded_from")
if loaded_from then
    io.stderr:write("ktnet.lua: KT-Net is already loaded from " .. loaded_from .. "; " .. this_file .. " is not used\n")
    return
end
rawset(_G, "ktnet_dissector_loaded_from", this_file)

local ktnet = Proto("ktnet", "KT-Net")

ktnet.prefs.port = Pref.uint("Command port", 56922, "UDP port the device is addressed on (settings key portCom)")
ktnet.prefs.heuristic = Pref.bool("Look on every UDP port", true,
    "Recognise KT-Net by its magic on any UDP port, not only the command port")

local KTNET_MAGIC = "KT-Net"
local DDTOIP_MAGIC = "DDToIP"
local HEADER_LEN = 8
local ID_REPLY_LEN = 25
local STATUS_REPLY_LEN = 1032
local PAYLOAD_AT = 32
local BLOCK_LEN = 250
local LOAD_TEXT = "_(S/S2 Demodulator pgm)_"
local RECORDS_AT = 42
local QPSK_MARK_ABOVE = 160

---------------------------------------------------------------------------------------------------------------
-- The requests, one row each: code bytes, the text the request carries and where, its exact length, and what
-- the device answers with.

local REPLY_ID, REPLY_STATUS, REPLY_ACK = "identification", "status", "ack"

local REQUESTS = {
    { name = "Query",                 c1 = 0x00, c2 = 0x00, text = "  Send ACK",    at = 8,  len = 18,   reply = REPLY_ID },
    { name = "Reset",                 c1 = 0xFF, c2 = 0x00, text = "Reset  RKT",    at = 8,  len = 18 },
    { name = "Set output, step 1",    c1 = 0x11, c2 = 0x02, text = "SetOut1",       at = 11, len = 18,   reply = REPLY_ID, selector = true },
    { name = "Set output, step 2",    c1 = 0x11, c2 = 0x01, text = "SetOut1",       at = 11, len = 18,   reply = REPLY_ID, selector = true },
    { name = "Store output selector", c1 = 0x11, c2 = 0x81, text = "StoreSe",       at = 11, len = 18,   reply = REPLY_ID },
    { name = "Do not Send TS",        c1 = 0x01, c2 = 0x00, text = "Donot Send TS", at = 8,  len = 25,   reply = REPLY_ID },
    { name = "Read Data",             c1 = 0x09, c2 = 0x07, text = " Read Data",    at = 8,  len = 18,   reply = REPLY_STATUS },
    { name = "Enable On",             c1 = 0x05, c2 = 0x07, text = " Enable On",    at = 8,  len = 18,   reply = REPLY_ACK },
    { name = "Load Data",             c1 = 0x08, c2 = 0x07, text = " Load Data",    at = 8,  len = 1042, reply = REPLY_ACK },
    { name = "Enable Off",            c1 = 0x04, c2 = 0x07, text = "Enable Off",    at = 8,  len = 18,   reply = REPLY_ACK },
}

-- The second request form of IP-output units: a 21-byte text instead of the KT-Net header.
local DDTOIP_REQUESTS = {
    { name = "Reset",          text = "DDToIP_Dravelonix_Res", len = 27 },
    { name = "Do not Send TS", text = "DDToIP_Dravelonix_Con", len = 42, reply = REPLY_ID },
}

-- Replies recognised by their code bytes when their request is not in the capture.
local REPLY_BY_CODES = {
    [0x0907] = REPLY_STATUS,
    [0x0507] = REPLY_ACK, [0x0807] = REPLY_ACK, [0x0407] = REPLY_ACK,
}

---------------------------------------------------------------------------------------------------------------
-- Code tables of the status blocks.

local OUTPUTS = { [0] = "none", [1] = "Out 1", [2] = "Out 2", [4] = "Out 3", [8] = "Out 4" }
local QPSK_MANUAL_FEC = { [0] = "Man 1/2", "Man 2/3", "Man 3/4", "Man 5/6", "Man 7/8" }
local QPSK_AUTO_FEC = { [0] = "Auto 2/3", "Auto 3/4", "Auto 5/6", "Auto 7/8", "Auto 1/2" }
local QPSK_FEC_SETTINGS = { [0] = "1/2", "2/3", "3/4", "5/6", "7/8", "Auto" }
local STANDARDS = { [0] = "DVB-S", "DVB-S2", "DSS", "TURBOCODE" }
local MODULATIONS = { [0] = "QPSK", "8PSK", "16APSK", "32APSK" }
-- Length in symbols of a normal DVB-S2 frame with pilots, by modulation: the bit-rate divisor, as the program
-- takes it.
local FRAME_SYMBOLS = { [0] = 33282, 22194, 16686, 13338 }
local DVBS_RATES = { [0] = { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 }, { 7, 8 }, { 8, 9 } }
local DVBS_RATE_NAMES = { [0] = "1/2", "2/3", "3/4", "4/5", "5/6", "6/7", "7/8", "8/9" }
local MODCODS = { "QPSK 1/4", "QPSK 1/3", "QPSK 2/5", "QPSK 1/2", "QPSK 3/5", "QPSK 2/3", "QPSK 3/4", "QPSK 4/5",
    "QPSK 5/6", "QPSK 8/9", "QPSK 9/10", "8PSK 3/5", "8PSK 2/3", "8PSK 3/4", "8PSK 5/6", "8PSK 8/9", "8PSK 9/10" }
local ROLL_OFFS = { [0] = "0.35", "0.25", "0.20" }
local ERROR_STATUS = { [0] = "No error", "No data", "Search failed" }
local RECORD_MODES = { [4] = "Read only", [5] = "Programming", [7] = "Programming and store" }
local LNB_PRESETS = { [9750] = true, [10000] = true, [10600] = true, [10750] = true }

---------------------------------------------------------------------------------------------------------------
-- Fields.

local f = {}
local function field(key, make, ...) f[key] = make("ktnet." .. key, ...) end

field("magic", ProtoField.string, "Magic")
field("form", ProtoField.string, "Request form")
field("code1", ProtoField.uint8, "First code byte", base.HEX)
field("code2", ProtoField.uint8, "Second code byte", base.HEX)
field("request", ProtoField.string, "Request")
field("reply", ProtoField.string, "Reply")
field("text", ProtoField.string, "Request text")
field("selector", ProtoField.uint8, "Output selector sent", base.HEX, OUTPUTS)
field("ddtoip.params", ProtoField.bytes, "Parameters")
field("length", ProtoField.uint32, "Length")
field("response_in", ProtoField.framenum, "Response in", base.NONE, frametype.RESPONSE)
field("response_to", ProtoField.framenum, "Response to", base.NONE, frametype.REQUEST)
field("time", ProtoField.relative_time, "Time since request")
field("duplicate", ProtoField.bool, "Further reply to the same request")

field("id.output_selector", ProtoField.uint8, "Output selector", base.HEX, OUTPUTS)
field("id.type_code", ProtoField.uint16, "Device type code", base.DEC)
field("id.type", ProtoField.string, "Device type")
field("id.ip_output", ProtoField.bool, "IP-output unit")
field("id.serial", ProtoField.uint16, "Serial number", base.DEC)
field("id.version_major", ProtoField.uint8, "Controller version, major", base.DEC)
field("id.version_minor", ProtoField.uint8, "Controller version, minor", base.DEC)
field("id.version", ProtoField.string, "Controller version")
field("ack", ProtoField.string, "Acknowledges")

field("status.header", ProtoField.bytes, "Reply header")
field("status.block", ProtoField.uint8, "Demodulator", base.DEC)
field("status.family", ProtoField.string, "Family")
field("status.family_mark", ProtoField.uint8, "Family mark", base.DEC)
field("status.standby", ProtoField.bool, "Switched off (standby)")
field("status.lnb_mhz", ProtoField.uint16, "LNB frequency (MHz)", base.DEC)
field("status.if_mhz", ProtoField.uint16, "Satellite IF frequency (MHz)", base.DEC)
field("status.symbol_rate_ks", ProtoField.uint16, "Symbol rate (kS/s)", base.DEC)
field("status.if_inverted", ProtoField.bool, "IF spectrum inverted")
field("status.channel_mhz", ProtoField.int32, "Channel frequency (MHz)", base.DEC)
field("status.tei", ProtoField.bool, "Transport error indicator")
field("status.name", ProtoField.string, "Channel name")
field("status.pgm_date", ProtoField.string, "Date of last programming")
field("status.version", ProtoField.string, "Demodulator firmware version")
-- QPSK blocks
field("status.level", ProtoField.uint8, "Input level (0-255)", base.DEC)
field("status.flags", ProtoField.uint8, "Status flags", base.HEX)
field("status.carrier", ProtoField.bool, "Carrier found")
field("status.fec_search_ended", ProtoField.bool, "Automatic FEC search ended")
field("status.sync", ProtoField.bool, "Sync byte found")
field("status.input_ber_count", ProtoField.uint16, "Input BER count (1/2097152)", base.DEC)
field("status.input_ber", ProtoField.double, "Input BER")
field("status.ber_before_rs_count", ProtoField.uint16, "BER before RS count (1/2097152)", base.DEC)
field("status.ber_before_rs", ProtoField.double, "BER before RS")
field("status.uncorrected", ProtoField.uint16, "Uncorrected packets", base.DEC)
field("status.snr_reading", ProtoField.uint16, "SNR reading", base.DEC)
field("status.snr_db", ProtoField.double, "SNR (dB)")
field("status.fec_failed", ProtoField.bool, "Automatic FEC failed")
field("status.afc", ProtoField.bool, "AFC")
field("status.fec_setting", ProtoField.uint8, "FEC setting", base.DEC, QPSK_FEC_SETTINGS)
field("status.fec", ProtoField.string, "FEC")
-- S2 blocks
field("status.hw_version", ProtoField.string, "Hardware version")
field("status.clock", ProtoField.string, "TS clock mode")
field("status.auto_search", ProtoField.bool, "Automatic search")
field("status.frame_bits", ProtoField.uint16, "Data bits per frame (K)", base.DEC)
field("status.multiplier", ProtoField.uint8, "Bit-rate multiplier (M)", base.DEC)
field("status.ber_raw", ProtoField.int32, "Error ratio x 10^7", base.DEC)
field("status.ber", ProtoField.double, "Bit error rate")
field("status.modulation", ProtoField.uint8, "Modulation", base.DEC, MODULATIONS)
field("status.rf_inverted", ProtoField.bool, "RF spectrum inverted")
field("status.cn_db", ProtoField.double, "C/N (dB)")
field("status.locked", ProtoField.bool, "Demodulator locked")
field("status.actual_if_khz", ProtoField.uint24, "Actual satellite IF (kHz)", base.DEC)
field("status.actual_sr", ProtoField.int32, "Actual symbol rate (S/s)", base.DEC)
field("status.code_rate", ProtoField.uint8, "DVB-S code rate", base.DEC, DVBS_RATE_NAMES)
field("status.modcod", ProtoField.uint8, "DVB-S2 modcod", base.DEC, MODCODS)
field("status.pilots", ProtoField.bool, "Pilot symbols")
field("status.short_frame", ProtoField.bool, "Short FEC frame")
field("status.roll_off", ProtoField.uint8, "Roll-off", base.DEC, ROLL_OFFS)
field("status.level_dbm", ProtoField.int8, "Input level (dBm)", base.DEC)
field("status.standard", ProtoField.uint8, "Detected standard", base.DEC, STANDARDS)
field("status.error_status", ProtoField.uint8, "Error status", base.DEC, ERROR_STATUS)
field("status.ts_bitrate", ProtoField.double, "TS bit rate (bit/s)")

field("load.text", ProtoField.string, "Load Data text")
field("record.channel", ProtoField.uint8, "Record of demodulator", base.DEC)
field("record.family", ProtoField.string, "Family")
field("record.mode", ProtoField.uint8, "Mode", base.DEC, RECORD_MODES)
field("record.store", ProtoField.bool, "Store in the device")
field("record.clock", ProtoField.string, "TS clock mode")
field("record.standby", ProtoField.bool, "Standby")
field("record.fixed", ProtoField.bytes, "Fixed configuration")
field("record.sr_band", ProtoField.uint8, "Symbol-rate band", base.HEX)
field("record.sr_register", ProtoField.uint24, "Symbol-rate register", base.HEX)
field("record.fec_mask", ProtoField.uint8, "FEC mask", base.HEX)
field("record.tei_config", ProtoField.uint8, "TEI configuration", base.HEX)
field("record.input_mhz", ProtoField.uint16, "Channel frequency (MHz)", base.DEC)
field("record.lnb_mhz", ProtoField.uint16, "LNB frequency (MHz)", base.DEC)
field("record.if_mhz", ProtoField.uint16, "Satellite IF frequency (MHz)", base.DEC)
field("record.symbol_rate_ks", ProtoField.uint16, "Symbol rate (kS/s)", base.DEC)
field("record.afc", ProtoField.bool, "AFC")
field("record.tei", ProtoField.bool, "Transport error indicator")
field("record.auto_search", ProtoField.bool, "Automatic search")
field("record.if_inverted", ProtoField.bool, "IF spectrum inverted")
field("record.fec_setting", ProtoField.uint8, "FEC setting", base.DEC, QPSK_FEC_SETTINGS)
field("record.name", ProtoField.string, "Channel name")
field("record.stamp", ProtoField.string, "Programmed at")

local fields = {}
for _, v in pairs(f) do fields[#fields + 1] = v end
ktnet.fields = fields

local e_length = ProtoExpert.new("ktnet.malformed.length", "Wrong length", expert.group.MALFORMED,
    expert.severity.ERROR)
local e_unknown = ProtoExpert.new("ktnet.unknown", "Not a known KT-Net request or reply", expert.group.UNDECODED,
    expert.severity.WARN)
local e_unanswered = ProtoExpert.new("ktnet.reply.unmatched", "No request for this reply in the capture",
    expert.group.SEQUENCE, expert.severity.NOTE)
ktnet.experts = { e_length, e_unknown, e_unanswered }

---------------------------------------------------------------------------------------------------------------
-- Number texts as the controller's window writes them ("#0.0", "0.0  E-0", "#,#"), with rounding done on the
-- decimal digits, half away from zero, so that 2.85 rounds as written.

local function decimal_of(value)
    local d = { negative = false, digits = "", exponent = 0 }
    if value ~= value or value == 0 or value == math.huge or value == -math.huge then return d end
    d.negative = value < 0
    local mantissa, exp = string.format("%.14e", math.abs(value)):match("^([%d%.]+)e([-+]%d+)$")
    d.digits = mantissa:gsub("%.", ""):gsub("0+$", "")
    d.exponent = tonumber(exp) + 1
    return d
end

local function round_to(d, keep)
    if keep >= #d.digits then return end
    if keep < 0 or (keep == 0 and d.digits:sub(1, 1) < "5") then d.digits = ""; return end
    if keep == 0 then d.digits = "1"; d.exponent = d.exponent + 1; return end
    local up = d.digits:sub(keep + 1, keep + 1) >= "5"
    local digits = d.digits:sub(1, keep)
    if up then
        local i = keep
        while i >= 1 and digits:sub(i, i) == "9" do
            digits = digits:sub(1, i - 1) .. "0" .. digits:sub(i + 1); i = i - 1
        end
        if i < 1 then
            digits = "1" .. digits; d.exponent = d.exponent + 1
        else
            digits = digits:sub(1, i - 1) .. string.char(digits:byte(i) + 1) .. digits:sub(i + 1)
        end
    end
    d.digits = digits:gsub("0+$", "")
end

local function digit_at(d, index)  -- index from 0
    if index >= 0 and index < #d.digits then return d.digits:sub(index + 1, index + 1) end
    return "0"
end

local function integer_digits(d)
    if d.digits == "" or d.exponent <= 0 then return "0" end
    local out = {}
    for i = 0, d.exponent - 1 do out[#out + 1] = digit_at(d, i) end
    return table.concat(out)
end

local function sign(d) return (d.negative and d.digits ~= "") and "-" or "" end

local function one_decimal(value)
    local d = decimal_of(value)
    round_to(d, d.exponent + 1)
    return sign(d) .. integer_digits(d) .. "." .. digit_at(d, d.exponent)
end

local function scientific(value)
    local d = decimal_of(value)
    round_to(d, 2)
    local exponent = d.digits == "" and 0 or d.exponent - 1
    return sign(d) .. digit_at(d, 0) .. "." .. digit_at(d, 1) .. "  E" .. (exponent < 0 and "-" or "") ..
        tostring(math.abs(exponent))
end

local function grouped(value)
    local d = decimal_of(value)
    round_to(d, d.exponent)
    if d.digits == "" then return "" end
    local digits = integer_digits(d)
    local out = {}
    for i = 1, #digits do
        if i > 1 and (#digits - i + 1) % 3 == 0 then out[#out + 1] = "," end
        out[#out + 1] = digits:sub(i, i)
    end
    return sign(d) .. table.concat(out)
end

-- An OLE Automation date (days since 30 December 1899, the fraction the time of day) as "YYYY-MM-DD hh:mm:ss".
local function ole_date_text(ole)
    if ole ~= ole or ole < -657434 or ole > 2958465 then return "(no date)" end
    local day = ole >= 0 and math.floor(ole) or math.ceil(ole)
    local seconds = math.floor(math.abs(ole - day) * 86400 + 0.5)
    if seconds >= 86400 then seconds = 0; day = day + (ole >= 0 and 1 or -1) end
    -- Civil date from days since 1970-01-01.
    local z = day - 25569 + 719468
    local era = math.floor(z / 146097)
    local doe = z - era * 146097
    local yoe = math.floor((doe - math.floor(doe / 1460) + math.floor(doe / 36524) - math.floor(doe / 146096)) / 365)
    local y = yoe + era * 400
    local doy = doe - (365 * yoe + math.floor(yoe / 4) - math.floor(yoe / 100))
    local mp = math.floor((5 * doy + 2) / 153)
    local dd = doy - math.floor((153 * mp + 2) / 5) + 1
    local mm = mp < 10 and mp + 3 or mp - 9
    if mm <= 2 then y = y + 1 end
    return string.format("%04d-%02d-%02d %02d:%02d:%02d", y, mm, dd, math.floor(seconds / 3600),
        math.floor(seconds / 60) % 60, seconds % 60)
end

-- Bytes as one character each, up to the first zero byte, without trailing blanks.
local function name_text(range)
    local s = range:raw()
    local zero = s:find("\0", 1, true)
    if zero then s = s:sub(1, zero - 1) end
    return (s:gsub(" +$", ""))
end

local function lookup(table_, code, fallback)
    local v = table_[code]
    if v == nil then return fallback end
    return v
end

---------------------------------------------------------------------------------------------------------------
-- Replies linked to requests. The protocol runs one request at a time between the program and the device, so a
-- reply answers the last request of its conversation. Filled on the first pass, read on every pass.

local frames = {}        -- frame number -> { request = row, answered_by, answers, duplicate, time }
local last_request = {}  -- conversation key -> frame number of its latest request

function ktnet.init()
    frames = {}
    last_request = {}
end

local function conversation_key(pinfo)
    local a = tostring(pinfo.src) .. ":" .. pinfo.src_port
    local b = tostring(pinfo.dst) .. ":" .. pinfo.dst_port
    if a < b then return a .. "|" .. b end
    return b .. "|" .. a
end

local function note_request(pinfo, row)
    if pinfo.visited then return end
    frames[pinfo.number] = { request = row, time = pinfo.rel_ts }
    last_request[conversation_key(pinfo)] = pinfo.number
end

-- The request frame a reply answers, or nil.
local function note_reply(pinfo)
    if not pinfo.visited then
        local entry = { time = pinfo.rel_ts }
        frames[pinfo.number] = entry
        local req = last_request[conversation_key(pinfo)]
        if req and frames[req] and frames[req].request.reply then
            entry.answers = req
            if frames[req].answered_by then
                entry.duplicate = true
            else
                frames[req].answered_by = pinfo.number
            end
        end
    end
    return frames[pinfo.number] and frames[pinfo.number].answers
end

local function add_links(pinfo, tree)
    local entry = frames[pinfo.number]
    if not entry then return end
    if entry.answered_by then
        tree:add(f.response_in, entry.answered_by):set_generated()
    end
    if entry.answers then
        tree:add(f.response_to, entry.answers):set_generated()
        local req = frames[entry.answers]
        local delta = entry.time - req.time
        local secs = math.floor(delta)
        tree:add(f.time, NSTime.new(secs, math.floor((delta - secs) * 1e9 + 0.5))):set_generated()
        if entry.duplicate then tree:add(f.duplicate, true):set_generated() end
    end
end

local function check_length(tree, tvb, expected, what)
    if tvb:len() ~= expected then
        tree:add_proto_expert_info(e_length, string.format("%s of %d bytes; %d expected", what, tvb:len(), expected))
        return false
    end
    return true
end

---------------------------------------------------------------------------------------------------------------
-- Status blocks.

local function add_frequencies(tree, blk, lnb_at, if_at, sr_at, inverted_at)
    local lnb, ifreq = blk(lnb_at, 2):uint(), blk(if_at, 2):uint()
    local inverted = blk(inverted_at, 1):uint() ~= 0
    tree:add(f["status.lnb_mhz"], blk(lnb_at, 2))
    tree:add(f["status.if_mhz"], blk(if_at, 2))
    tree:add(f["status.symbol_rate_ks"], blk(sr_at, 2))
    tree:add(f["status.if_inverted"], blk(inverted_at, 1), inverted)
    tree:add(f["status.channel_mhz"], inverted and lnb - ifreq or lnb + ifreq):set_generated()
end

local function add_date(tree, range)
    tree:add(f["status.pgm_date"], range, ole_date_text(range:le_float()))
end

local function qpsk_block(tree, blk)
    local flags = blk(27, 1):uint()
    local carrier, ended, synced = bit32.btest(flags, 0x80), bit32.btest(flags, 0x10), bit32.btest(flags, 0x08)
    local level = blk(22, 1):int() + 128
    local reading = blk(36, 2):uint()
    local w = 65535 - reading
    -- The device's SNR curve ends at W = 50920; below it the page shows 1.1 dB.
    local snr = w < 50920 and 1.1 or (w - 48100) / 1000
    local setting = blk(69, 1):uint()
    local fec
    if setting < 5 then
        fec = QPSK_MANUAL_FEC[setting]
    elseif setting > 5 then
        fec = "FEC pgm - Error"
    elseif not ended then
        fec = "Search Mode"
    elseif bit32.btest(blk(50, 1):uint(), 0x80) then
        fec = "Auto - Error"
    else
        fec = lookup(QPSK_AUTO_FEC, bit32.band(flags, 7), "Auto - Error")
    end

    tree:add(f["status.level"], blk(22, 1), level)
    local fl = tree:add(f["status.flags"], blk(27, 1))
    fl:add(f["status.carrier"], blk(27, 1), carrier)
    fl:add(f["status.fec_search_ended"], blk(27, 1), ended)
    fl:add(f["status.sync"], blk(27, 1), synced)
    for _, c in ipairs({ { 29, "input_ber" }, { 31, "ber_before_rs" } }) do
        local count = blk(c[1], 2):uint()
        tree:add(f["status." .. c[2] .. "_count"], blk(c[1], 2))
        if synced then
            local ber = count / 2097152
            tree:add(f["status." .. c[2]], blk(c[1], 2), ber)
                :append_text(count == 0 and " (0.0  E-7)" or " (" .. scientific(ber) .. ")")
        end
    end
    tree:add(f["status.uncorrected"], blk(33, 2))
    tree:add(f["status.snr_reading"], blk(36, 2))
    tree:add(f["status.snr_db"], blk(36, 2), snr):set_text("SNR: " .. one_decimal(snr) .. " dB")
    tree:add(f["status.fec_failed"], blk(50, 1), bit32.btest(blk(50, 1):uint(), 0x80))
    tree:add(f["status.afc"], blk(60, 1), blk(60, 1):uint() ~= 0)
    tree:add(f["status.fec_setting"], blk(69, 1))
    tree:add(f["status.fec"], blk(69, 1), fec):set_generated()
    add_frequencies(tree, blk, 58, 54, 56, 68)
    tree:add(f["status.version"], blk(66, 2), blk(66, 1):uint() .. "." .. blk(67, 1):uint())
    tree:add(f["status.name"], blk(70, 50), name_text(blk(70, 50)))
    tree:add(f["status.tei"], blk(120, 1), blk(120, 1):uint() ~= 0)
    add_date(tree, blk(121, 8))
    return string.format("level %d, SNR %s dB, %s%s", level, one_decimal(snr), carrier and "carrier" or "no carrier",
        synced and ", sync" or "")
end

local function s2_bitrate(blk, standard, locked)
    if standard ~= 0 and standard ~= 1 then return nil end
    if not locked then return nil end
    local sr = blk(54, 4):int()
    if standard == 1 then
        local frame = FRAME_SYMBOLS[blk(46, 1):uint()]
        if not frame then return nil end
        local m = bit32.btest(blk(30, 1):uint(), 0x04) and 17 or 1
        return sr / frame * m * blk(28, 2):uint()
    end
    local rate = DVBS_RATES[blk(58, 1):uint()]
    if not rate then return nil end
    -- The product is taken in 32 bits, as the device's formula does.
    local product = bit32.band(sr * 2 * rate[1], 0xFFFFFFFF)
    if product >= 0x80000000 then product = product - 0x100000000 end
    return product / rate[2]
end

-- Lines the window shows only while the demodulator is locked are marked when it is not.
local function gated(item, locked)
    if not locked then item:append_text(" (not shown while not locked)") end
    return item
end

local function s2_block(tree, blk)
    local hw = blk(0, 1):uint()
    local locked = blk(50, 1):uint() ~= 0
    local standard = blk(68, 1):uint()
    local level = blk(63, 1):int()
    local cn = blk(48, 2):int() / 10
    local e = blk(32, 4):int()

    tree:add(f["status.locked"], blk(50, 1), locked)
    gated(tree:add(f["status.standard"], blk(68, 1)), locked)
    gated(tree:add(f["status.modulation"], blk(46, 1)), locked)
    local li = tree:add(f["status.level_dbm"], blk(63, 1))
    if level < -70 then li:append_text(" (No signal!)") end
    gated(tree:add(f["status.cn_db"], blk(48, 2), cn):set_text("C/N: " .. one_decimal(cn) .. " dB"), locked)
    local ber = e / 10000000
    tree:add(f["status.ber_raw"], blk(32, 4))
    local dvbs_like = standard == 0 or standard == 2
    local bi = gated(tree:add(f["status.ber"], blk(32, 4), ber)
        :append_text(e == 0 and " (< 1E-7)" or " (" .. scientific(ber) .. ")"), locked)
    -- The block carries no packet error count: for DVB-S2 the window shows a packet error rate below 1E-7.
    if locked and not dvbs_like then bi:append_text(" (not shown for " .. lookup(STANDARDS, standard, "this standard") .. ")") end
    gated(tree:add(f["status.rf_inverted"], blk(47, 1), blk(47, 1):uint() ~= 0), locked)
    tree:add(f["status.actual_if_khz"], blk(51, 3))
    gated(tree:add(f["status.actual_sr"], blk(54, 4)), locked)
    local cr = gated(tree:add(f["status.code_rate"], blk(58, 1)), locked)
    local mc = gated(tree:add(f["status.modcod"], blk(59, 1)), locked)
    if standard == 1 then cr:append_text(" (not used for DVB-S2)") elseif dvbs_like then mc:append_text(" (not used)") end
    gated(tree:add(f["status.pilots"], blk(60, 1), blk(60, 1):uint() == 1), locked)
    gated(tree:add(f["status.short_frame"], blk(61, 1), blk(61, 1):uint() ~= 0), locked)
    gated(tree:add(f["status.roll_off"], blk(62, 1)), locked)
    tree:add(f["status.frame_bits"], blk(28, 2))
    tree:add(f["status.multiplier"], blk(30, 1), bit32.btest(blk(30, 1):uint(), 0x04) and 17 or 1)
    local rate = s2_bitrate(blk, standard, locked)
    if rate then
        tree:add(f["status.ts_bitrate"], blk(54, 4), rate):set_text("TS bit rate: " .. grouped(rate) .. " bit/s")
    end
    tree:add(f["status.hw_version"], blk(0, 1), bit32.rshift(hw, 4) .. "." .. bit32.band(hw, 15))
    tree:add(f["status.version"], blk(66, 2), blk(66, 1):uint() .. "." .. blk(67, 1):uint())
    tree:add(f["status.error_status"], blk(69, 1))
    tree:add(f["status.clock"], blk(1, 1), blk(1, 1):uint() == 4 and "Continuous" or "Punct")
    add_frequencies(tree, blk, 6, 8, 10, 245)
    tree:add(f["status.tei"], blk(12, 1), blk(12, 1):uint() ~= 0)
    tree:add(f["status.auto_search"], blk(13, 1), blk(13, 1):uint() ~= 1)
    tree:add(f["status.name"], blk(195, 50), name_text(blk(195, 50)))
    add_date(tree, blk(17, 8))
    if not locked then return string.format("not locked, level %s", level < -70 and "No signal!" or level .. " dBm") end
    return string.format("locked, %s, level %d dBm, C/N %s dB", lookup(STANDARDS, standard, "unknown standard"),
        level, one_decimal(cn))
end

local function status_reply(tvb, tree)
    local families = {}
    tree:add(f["status.header"], tvb(HEADER_LEN, math.min(tvb:len(), PAYLOAD_AT) - HEADER_LEN))
    for n = 1, 4 do
        local at = PAYLOAD_AT + (n - 1) * BLOCK_LEN
        if tvb:len() < at + BLOCK_LEN then
            if tvb:len() > at then tree:add(tvb(at), string.format("Demodulator %d: truncated block", n)) end
            families[#families + 1] = "?"
        else
            local blk = tvb(at, BLOCK_LEN):tvb()
            local mark = blk(0, 1):uint()
            local qpsk = mark > QPSK_MARK_ABOVE
            local family = qpsk and "QPSK" or "S2"
            families[#families + 1] = family
            local bt = tree:add(f["status.block"], tvb(at, BLOCK_LEN), n)
            bt:add(f["status.family"], tvb(at, 1), family)
            bt:add(f["status.family_mark"], tvb(at, 1))
            local standby = bit32.btest(blk(2, 1):uint(), 0x80)
            bt:add(f["status.standby"], tvb(at + 2, 1), standby)
            local summary
            if standby then
                summary = "switched off"
            elseif qpsk then
                summary = qpsk_block(bt, blk)
            else
                summary = s2_block(bt, blk)
            end
            bt:set_text(string.format("Demodulator %d: %s, %s", n, family, summary))
        end
    end
    return "Status reply (" .. table.concat(families, ", ") .. ")"
end

---------------------------------------------------------------------------------------------------------------
-- Load Data records.

local function record(tree, tvb, n)
    local at = RECORDS_AT + (n - 1) * BLOCK_LEN
    if tvb:len() < at + BLOCK_LEN then
        if tvb:len() > at then tree:add(tvb(at), string.format("Record %d: truncated", n)) end
        return
    end
    local r = tvb(at, BLOCK_LEN):tvb()
    local mode = r(0, 1):uint()
    local kind = r(1, 1):uint()
    local family = kind == 0x15 and "QPSK" or ((kind == 3 or kind == 4) and "S2" or "unknown")
    local rt = tree:add(f["record.channel"], tvb(at, BLOCK_LEN), n)
    rt:add(f["record.family"], tvb(at + 1, 1), family)
    rt:add(f["record.mode"], r(0, 1))
    rt:add(f["record.store"], r(0, 1), mode == 6 or mode == 7)
    local name
    if family == "QPSK" then
        rt:add(f["record.standby"], r(2, 1), bit32.btest(r(2, 1):uint(), 0x80))
        rt:add(f["record.fixed"], r(3, 17))
        rt:add(f["record.sr_band"], r(20, 1))
        rt:add(f["record.sr_register"], r(31, 3))
        rt:add(f["record.fec_mask"], r(49, 1))
        rt:add(f["record.tei_config"], r(51, 1))
        rt:add(f["record.if_mhz"], r(54, 2))
        rt:add(f["record.symbol_rate_ks"], r(56, 2))
        rt:add(f["record.lnb_mhz"], r(58, 2))
        rt:add(f["record.afc"], r(60, 1), r(60, 1):uint() ~= 0)
        rt:add(f["record.if_inverted"], r(68, 1), bit32.btest(r(68, 1):uint(), 1))
        rt:add(f["record.fec_setting"], r(69, 1))
        name = name_text(r(70, 50))
        rt:add(f["record.name"], r(70, 50), name)
        rt:add(f["record.tei"], r(120, 1), r(120, 1):uint() ~= 0)
        rt:add(f["record.stamp"], r(121, 8), ole_date_text(r(121, 8):le_float()))
    elseif family == "S2" then
        rt:add(f["record.clock"], r(1, 1), kind == 4 and "Continuous" or "Punct")
        rt:add(f["record.standby"], r(2, 1), bit32.btest(r(2, 1):uint(), 0x80))
        rt:add(f["record.input_mhz"], r(4, 2))
        rt:add(f["record.lnb_mhz"], r(6, 2))
        rt:add(f["record.if_mhz"], r(8, 2))
        rt:add(f["record.symbol_rate_ks"], r(10, 2))
        rt:add(f["record.tei"], r(12, 1), r(12, 1):uint() ~= 0)
        rt:add(f["record.auto_search"], r(13, 1), r(13, 1):uint() == 0)
        rt:add(f["record.stamp"], r(17, 8), ole_date_text(r(17, 8):le_float()))
        name = name_text(r(195, 50))
        rt:add(f["record.name"], r(195, 50), name)
        rt:add(f["record.if_inverted"], r(245, 1), bit32.btest(r(245, 1):uint(), 1))
    end
    rt:set_text(string.format("Record %d: %s, %s%s", n, family, lookup(RECORD_MODES, mode, "mode " .. mode),
        name and (", \"" .. name .. "\"") or ""))
end

---------------------------------------------------------------------------------------------------------------
-- Datagrams.

local function matches(tvb, at, text)
    return tvb:len() >= at + #text and tvb(at, #text):string() == text
end

local function find_request(tvb)
    local c1, c2 = tvb(6, 1):uint(), tvb(7, 1):uint()
    for _, row in ipairs(REQUESTS) do
        if row.c1 == c1 and row.c2 == c2 and matches(tvb, row.at, row.text) then return row end
    end
    return nil
end

local function identification_reply(tvb, tree)
    if tvb:len() < ID_REPLY_LEN then return "Identification reply" end
    local code = tvb(16, 2):uint()
    tree:add(f["id.output_selector"], tvb(8, 1))
    tree:add(f["id.type_code"], tvb(16, 2))
    local suffix = ""
    if code == 3460 or code == 3560 then suffix = " (FTA)" elseif code == 3461 or code == 3561 then suffix = " (CI)" end
    local type_text = "KT-" .. code .. suffix
    tree:add(f["id.type"], tvb(16, 2), type_text):set_generated()
    tree:add(f["id.ip_output"], tvb(16, 2), code >= 3520):set_generated()
    tree:add(f["id.serial"], tvb(18, 2))
    tree:add(f["id.version_major"], tvb(23, 1))
    tree:add(f["id.version_minor"], tvb(24, 1))
    local version = tvb(23, 1):uint() .. "." .. tvb(24, 1):uint()
    tree:add(f["id.version"], tvb(23, 2), version):set_generated()
    return string.format("Identification reply: %s, serial %d, controller %s, output %s", type_text,
        tvb(18, 2):uint(), version, lookup(OUTPUTS, tvb(8, 1):uint(), "none"))
end

local function dissect_ddtoip(tvb, pinfo, tree)
    local info = "DDToIP datagram"
    local text = tvb:len() >= 21 and tvb(0, 21):string() or ""
    tree:add(f.magic, tvb(0, 6), DDTOIP_MAGIC)
    for _, row in ipairs(DDTOIP_REQUESTS) do
        if text == row.text then
            tree:add(f.form, tvb(0, 21), "DDToIP")
            tree:add(f.request, tvb(0, 21), row.name)
            tree:add(f.text, tvb(0, 21), text)
            if tvb:len() > 21 then tree:add(f["ddtoip.params"], tvb(21)) end
            check_length(tree, tvb, row.len, row.name .. " request")
            note_request(pinfo, row)
            add_links(pinfo, tree)
            return row.name .. " (DDToIP form)"
        end
    end
    if tvb:len() < 21 then
        tree:add_proto_expert_info(e_length, string.format("DDToIP datagram of %d bytes; at least 21 expected", tvb:len()))
    else
        tree:add_proto_expert_info(e_unknown)
    end
    return info
end

local function dissect_ktnet(tvb, pinfo, tree)
    tree:add(f.magic, tvb(0, 6))
    if tvb:len() < HEADER_LEN then
        check_length(tree, tvb, HEADER_LEN, "Datagram")
        return "KT-Net datagram"
    end
    tree:add(f.code1, tvb(6, 1))
    tree:add(f.code2, tvb(7, 1))

    local row = find_request(tvb)
    if row then
        tree:add(f.form, tvb(0, 6), "KT-Net")
        tree:add(f.request, tvb(6, 2), row.name)
        if row.selector then tree:add(f.selector, tvb(8, 1)) end
        tree:add(f.text, tvb(row.at, #row.text))
        check_length(tree, tvb, row.len, row.name .. " request")
        if row.name == "Load Data" then
            if matches(tvb, 18, LOAD_TEXT) then tree:add(f["load.text"], tvb(18, #LOAD_TEXT)) end
            for n = 1, 4 do record(tree, tvb, n) end
        end
        note_request(pinfo, row)
        add_links(pinfo, tree)
        return row.name
    end

    -- A reply: its kind follows the request it answers, else its code bytes and length.
    local req = note_reply(pinfo)
    local kind
    local answered
    if req then
        answered = frames[req].request
        kind = answered.reply
    else
        kind = REPLY_BY_CODES[tvb(6, 1):uint() * 256 + tvb(7, 1):uint()]
        if not kind then kind = tvb:len() == STATUS_REPLY_LEN and REPLY_STATUS or REPLY_ID end
    end
    local info
    if kind == REPLY_STATUS then
        tree:add(f.reply, tvb(0, HEADER_LEN), "Status")
        check_length(tree, tvb, STATUS_REPLY_LEN, "Status reply")
        info = status_reply(tvb, tree)
    elseif kind == REPLY_ACK then
        local what = answered and answered.name or
            ({ [0x0507] = "Enable On", [0x0807] = "Load Data", [0x0407] = "Enable Off" })[tvb(6, 1):uint() * 256 + tvb(7, 1):uint()]
        tree:add(f.reply, tvb(0, HEADER_LEN), "Acknowledgement")
        tree:add(f.ack, tvb(6, 2), what)
        check_length(tree, tvb, ID_REPLY_LEN, "Acknowledgement")
        info = "Acknowledgement of " .. what
    else
        tree:add(f.reply, tvb(0, HEADER_LEN), "Identification")
        check_length(tree, tvb, ID_REPLY_LEN, "Identification reply")
        info = identification_reply(tvb, tree)
    end
    tree:add(f.length, tvb:len()):set_generated()
    if not req then tree:add_proto_expert_info(e_unanswered) end
    add_links(pinfo, tree)
    return info
end

local function has_magic(tvb)
    if tvb:len() < 6 then return nil end
    local m = tvb(0, 6):string()
    if m == KTNET_MAGIC or m == DDTOIP_MAGIC then return m end
    return nil
end

function ktnet.dissector(tvb, pinfo, tree)
    local magic = has_magic(tvb)
    if not magic then return 0 end
    pinfo.cols.protocol = "KT-Net"
    local subtree = tree:add(ktnet, tvb())
    local info
    if magic == DDTOIP_MAGIC then
        info = dissect_ddtoip(tvb, pinfo, subtree)
    else
        info = dissect_ktnet(tvb, pinfo, subtree)
    end
    pinfo.cols.info = info
    subtree:append_text(", " .. info)
    return tvb:len()
end

local function heuristic(tvb, pinfo, tree)
    if not ktnet.prefs.heuristic or not has_magic(tvb) then return false end
    ktnet.dissector(tvb, pinfo, tree)
    return true
end

local udp_port = DissectorTable.get("udp.port")
local registered_port = ktnet.prefs.port
udp_port:add(registered_port, ktnet)
ktnet:register_heuristic("udp", heuristic)

function ktnet.prefs_changed()
    if registered_port ~= ktnet.prefs.port then
        if registered_port ~= 0 then udp_port:remove(registered_port, ktnet) end
        registered_port = ktnet.prefs.port
        if registered_port ~= 0 then udp_port:add(registered_port, ktnet) end
    end
end
