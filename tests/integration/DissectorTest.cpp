// The Wireshark dissector tools/wireshark/ktnet.lua, run by tshark over the session capture: every request
// named, the identification and status replies decoded as the program decodes them, the Load Data records, the
// replies linked to their requests and the short reply flagged. Skipped when tshark is not installed.
#include "KtNetCapture.h"

#include "QtLoop.h"
#include "pages/StatusPages.h"
#include "support/TestApp.h"
#include "control/Monitoring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vm::test {
namespace {

// The capture is taken from the source tree. The suite's tshark runs and the byte-for-byte check
// in the first test therefore both use the file that is checked in.
const std::string kCapture = std::string(VELMAREN_SOURCE_DIR) + "/tests/data/ktnet-session.pcap";
const std::string kDissector = std::string(VELMAREN_SOURCE_DIR) + "/tools/wireshark/ktnet.lua";

// A missing or unreadable file gives empty Bytes rather than an error. The capture check then
// fails as though the capture had changed.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every value of `key` anywhere below `v`, in document order.
void collect(const QJsonValue& v, const QString& key, QStringList& out) {
    // tshark's --no-duplicate-keys merges repeated fields into one JSON array. Walking arrays
    // element by element keeps those repeated values in document order.
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray()) collect(e, key, out);
        return;
    }
    if (!v.isObject()) return;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // A matching key adds its string, or each string of its array. Non-string values such as
        // subtrees are not taken here, but they are still searched below.
        if (it.key() == key) {
            if (it.value().isArray()) {
                for (const QJsonValue& e : it.value().toArray())
                    if (e.isString()) out << e.toString();
            } else if (it.value().isString()) {
                out << it.value().toString();
            }
        }
        // The recursion descends into every value, matching or not. Fields inside the block and
        // record trees are found whatever their depth, and a key nested under a key of the same
        // name is collected too.
        collect(it.value(), key, out);
    }
}

// Gives an empty list when the key appears nowhere in `v`.
QStringList values(const QJsonValue& v, const char* key) {
    QStringList out;
    collect(v, key, out);
    return out;
}

// Records a failure unless exactly one value exists, then returns the first value. A missing field
// gives an empty string, so callers keep running after the failure.
std::string one(const QJsonValue& v, const char* key) {
    const QStringList all = values(v, key);
    EXPECT_EQ(all.size(), 1) << key;
    return all.isEmpty() ? std::string() : all.front().toStdString();
}

// std::stod throws on the empty string that one() returns for a missing field, so gtest reports an
// exception for that test.
double number(const QJsonValue& v, const char* key) { return std::stod(one(v, key)); }

// The number after the last tab of a memo line, with either decimal separator; "1.4  E-6" is scientific.
double memoNumber(const std::string& line) {
    // A line with no tab makes rfind return npos, and npos + 1 wraps to 0, so the whole line is
    // parsed.
    std::string text = line.substr(line.rfind('\t') + 1);
    for (char& c : text)
        if (c == ',') c = '.';
    // For example, "1,4  E-6" becomes "1.4  E-6" and then "1.4e-6", because the two blanks and the
    // E are replaced by a single e; stod then reads 0.0000014.
    const std::size_t e = text.find("  E");
    if (e != std::string::npos) text.replace(e, 3, "e");
    return std::stod(text);
}

// A name as the window's edit shows it, without the blanks that pad it to 50 bytes.
std::string shownName(const Component& edit) {
    std::string s = edit.text();
    // An all-blank text makes find_last_not_of return npos, and npos + 1 wraps to 0, so everything
    // is erased and the result is "".
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class Dissector : public ::testing::Test {
protected:
    // Runs once for the whole suite, so tshark decodes the capture a single time and every test
    // reads packets_. When tshark is missing, the array stays empty and SetUp skips each test.
    static void SetUpTestSuite() {
        tshark_ = QStandardPaths::findExecutable("tshark").toStdString();
        if (tshark_.empty()) return;
        ensureQtApplication();
        // Two passes, so that a request also links forward to its reply.
        const QString out = run({"-2", "-r", QString::fromStdString(kCapture), "-T", "json", "--no-duplicate-keys"});
        // Output that does not parse as a JSON array leaves packets_ empty, which SetUp turns into
        // a failure in every test.
        packets_ = QJsonDocument::fromJson(out.toUtf8()).array();
    }
    void SetUp() override {
        // The skip comes before the emptiness assertion, so a missing tshark skips the tests
        // instead of failing them.
        if (tshark_.empty()) GTEST_SKIP() << "tshark is not installed (scripts/install-deps installs it): dissector not tested";
        ASSERT_FALSE(packets_.isEmpty()) << "tshark gave no packets";
    }

    // The second prepend puts "-X" first, giving "-X lua_script:<path>" ahead of the caller's
    // arguments. A run that times out after 60 s or exits nonzero is a failure, but whatever
    // output was read is still returned.
    static QString run(QStringList args) {
        args.prepend("lua_script:" + QString::fromStdString(kDissector));
        args.prepend("-X");
        QProcess p;
        p.start(QString::fromStdString(tshark_), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_FALSE(err.contains("Lua")) << err.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The ktnet layer of frame n (1-based).
    static QJsonValue ktnet(int frame) {
        // tshark numbers frames from 1 and the array is 0-based, hence frame - 1.
        return packets_.at(frame - 1).toObject()["_source"].toObject()["layers"].toObject()["ktnet"];
    }
    // Returns all layers rather than only ktnet, for fields tshark adds outside the dissector's
    // tree, such as expert messages.
    static QJsonValue layers(int frame) { return packets_.at(frame - 1).toObject()["_source"].toObject()["layers"]; }

    static inline std::string tshark_;
    static inline QJsonArray packets_;
};

// Frames of the session: requests and the frames of their replies (0: none).
struct Exchange {
    // request is the request's frame, name and form are the values the dissector must show for it,
    // and reply is its reply frame.
    int request;
    const char* name;
    const char* form;
    int reply;
};
// The two Reset requests, frames 23 and 24, are the only ones left unanswered. The DDToIP form
// appears only in frames 19 and 24.
constexpr Exchange kExchanges[] = {
    {1, "Query", "KT-Net", 2},
    {3, "Set output, step 1", "KT-Net", 4},
    {5, "Set output, step 2", "KT-Net", 6},
    {7, "Store output selector", "KT-Net", 8},
    {9, "Read Data", "KT-Net", 10},
    {11, "Enable On", "KT-Net", 12},
    {13, "Load Data", "KT-Net", 14},
    {15, "Enable Off", "KT-Net", 16},
    {17, "Do not Send TS", "KT-Net", 18},
    {19, "Do not Send TS", "DDToIP", 20},
    {21, "Read Data", "KT-Net", 22},
    {23, "Reset", "KT-Net", 0},
    {24, "Reset", "DDToIP", 0},
};

// A plain TEST, so it runs even without tshark. On any difference the fresh capture is written to
// the build directory so it can be compared or copied, and the test fails.
TEST(DissectorCapture, CheckedInCaptureIsWhatTheHelperWrites) {
    const Bytes written = pcapOf(recordSession());
    if (readFile(kCapture) != written) {
        const std::string fresh = std::string(VELMAREN_BINARY_DIR) + "/ktnet-session.pcap";
        std::ofstream(fresh, std::ios::binary).write(reinterpret_cast<const char*>(written.data()),
                                                    static_cast<std::streamsize>(written.size()));
        FAIL() << "The session capture changed. If the change is intended, copy " << fresh << " to " << kCapture
               << " and check the dissector test against it.";
    }
}

TEST_F(Dissector, NamesEveryRequestAndLinksItsReply) {
    // The 13 requests plus 11 replies make 24 frames, because the two Reset requests have no
    // reply.
    ASSERT_EQ(packets_.size(), 24);
    for (const Exchange& e : kExchanges) {
        SCOPED_TRACE(e.request);
        EXPECT_EQ(one(ktnet(e.request), "ktnet.request"), e.name);
        EXPECT_EQ(one(ktnet(e.request), "ktnet.form"), e.form);
        // An unanswered request must carry no response link at all.
        if (e.reply == 0) {
            EXPECT_TRUE(values(ktnet(e.request), "ktnet.response_in").isEmpty());
            continue;
        }
        // The link is checked in both directions: the request names its reply frame and the reply
        // names its request. The reply must also carry no request name of its own.
        EXPECT_EQ(one(ktnet(e.request), "ktnet.response_in"), std::to_string(e.reply));
        EXPECT_EQ(one(ktnet(e.reply), "ktnet.response_to"), std::to_string(e.request));
        EXPECT_TRUE(values(ktnet(e.reply), "ktnet.request").isEmpty());
    }
    // Frame 3, the first set-output step, shows its selector as a hex byte. Frames 12, 14 and 16
    // acknowledge the requests just before them.
    EXPECT_EQ(one(ktnet(3), "ktnet.selector"), "0x04");
    EXPECT_EQ(one(ktnet(12), "ktnet.ack"), "Enable On");
    EXPECT_EQ(one(ktnet(14), "ktnet.ack"), "Load Data");
    EXPECT_EQ(one(ktnet(16), "ktnet.ack"), "Enable Off");
}

// The session runs on port 56922: found there by port, elsewhere by its magic unless that search is off.
TEST_F(Dissector, FoundOnTheCommandPortOrByItsMagic) {
    struct Case {
        QStringList preferences;
        // The number of frames that tshark's ktnet display filter should keep under these
        // preferences.
        int frames;
    };
    // Turning off only the heuristic still finds all 24 frames by the default port. Moving only
    // the port still finds them by their magic. Doing both leaves no frame found.
    const Case cases[] = {
        {{"-o", "ktnet.heuristic:FALSE"}, 24},
        {{"-o", "ktnet.port:50123"}, 24},
        {{"-o", "ktnet.port:50123", "-o", "ktnet.heuristic:FALSE"}, 0},
    };
    for (const Case& c : cases) {
        const QString frames = run(c.preferences + QStringList{"-r", QString::fromStdString(kCapture), "-Y", "ktnet",
                                                               "-T", "fields", "-e", "frame.number"});
        // With -T fields each kept frame prints one line, so counting newlines counts the frames.
        EXPECT_EQ(frames.count('\n'), c.frames) << c.preferences.join(' ').toStdString();
    }
}

TEST_F(Dissector, IdentificationReplies) {
    using namespace session;
    // These are the replies to Query, to the second set-output step, and to the two Do not Send TS
    // requests, one for each form.
    for (int frame : {2, 6, 18, 20}) {
        SCOPED_TRACE(frame);
        const QJsonValue k = ktnet(frame);
        EXPECT_EQ(one(k, "ktnet.reply"), "Identification");
        EXPECT_EQ(number(k, "ktnet.id.type_code"), kTypeCode);
        EXPECT_EQ(one(k, "ktnet.id.type"), "KT-3461 (CI)");
        EXPECT_EQ(number(k, "ktnet.id.serial"), kSerial);
        EXPECT_EQ(one(k, "ktnet.id.version"), std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor));
    }
    // The device answers the second set-output step with the new position.
    EXPECT_EQ(number(ktnet(6), "ktnet.id.output_selector"), kOutput);
}

// The four blocks of the mixed reply, against the program's own status pages fed the same bytes.
TEST_F(Dissector, StatusBlocksMatchTheProgramsPages) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    const Bytes reply = sessionStatusReply();
    t.app.link.storeReply(reply);

    // Frame 10 is the reply to the Read Data request in frame 9.
    const QJsonValue k = ktnet(10);
    EXPECT_EQ(one(k, "ktnet.reply"), "Status");
    EXPECT_EQ(values(k, "ktnet.status.block"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(values(k, "ktnet.status.family"), QStringList({"QPSK", "S2", "QPSK", "S2"}));
    // With duplicate keys merged, block_tree is an array of four subtrees, one per block, in
    // order. Each subtree is searched on its own by one() and number().
    const QJsonArray blocks = k.toObject()["ktnet.status.block_tree"].toArray();
    ASSERT_EQ(blocks.size(), 4);

    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        t.app.reading.showStatusPage(n, Family::Qpsk);
        const std::vector<std::string> memo = t.app.window.qpsk(n).memo->lines();
        ASSERT_EQ(memo.size(), 7u);
        const QJsonValue b = blocks.at(n - 1);
        // The level is read from memo entry 0, cut before "  (0-255)". The SNR comes from entry 4,
        // cut before " dB", and must agree to within 0.05 dB. The input BER must agree to within 5
        // % of the memo's value, and the uncorrected count from entry 3 must match exactly.
        EXPECT_EQ(number(b, "ktnet.status.level"), memoNumber(memo[0].substr(0, memo[0].find("  (0-255)"))));
        EXPECT_NEAR(number(b, "ktnet.status.snr_db"), memoNumber(memo[4].substr(0, memo[4].find(" dB"))), 0.05);
        EXPECT_NEAR(number(b, "ktnet.status.input_ber"), memoNumber(memo[1]), memoNumber(memo[1]) * 0.05);
        EXPECT_EQ(number(b, "ktnet.status.uncorrected"), memoNumber(memo[3]));
        EXPECT_EQ(one(b, "ktnet.status.name"), shownName(*t.app.window.qpsk(n).nameEdit));
        const std::string fec = t.app.window.qpsk(n).fecBox->text();
        // The FEC box text is compared without its leading blanks. A text that is all blanks makes
        // find_first_not_of return npos, and substr then throws.
        EXPECT_EQ(one(b, "ktnet.status.fec"), fec.substr(fec.find_first_not_of(' ')));
        EXPECT_EQ(one(b, "ktnet.status.sync"), "1");
    }
    for (int n : {2, 4}) {
        SCOPED_TRACE(n);
        t.app.reading.showStatusPage(n, Family::S2);
        const std::vector<std::string> memo = t.app.window.s2(n).memo->lines();
        const QJsonValue b = blocks.at(n - 1);
        EXPECT_EQ(one(b, "ktnet.status.name"), shownName(*t.app.window.s2(n).nameEdit));
        // Lock is judged from memo entry 0. Only a locked block has a level, C/N, symbol rate and
        // bitrate to compare. An unlocked block must instead show "No signal!" and a dissected
        // level below -70 dBm.
        const bool locked = memo[0].find(" is locked!") != std::string::npos;
        EXPECT_EQ(one(b, "ktnet.status.locked"), locked ? "1" : "0");
        if (locked) {
            EXPECT_EQ(number(b, "ktnet.status.level_dbm"), memoNumber(memo[4]));
            EXPECT_NEAR(number(b, "ktnet.status.cn_db"), memoNumber(memo[5]), 0.05);
            EXPECT_EQ(number(b, "ktnet.status.actual_sr"), memoNumber(memo[9]));
            // The TS bitrate line is found by its label, not by a fixed index. Only the digits
            // after its tab are kept. For example, "38,014,563" gives "38014563", which must equal
            // the dissected rate rounded with llround.
            const auto rate = std::find_if(memo.begin(), memo.end(),
                                           [](const std::string& l) { return l.find("TS Bitrate") != std::string::npos; });
            ASSERT_NE(rate, memo.end());
            std::string digits;
            for (char c : rate->substr(rate->find('\t')))
                if (c >= '0' && c <= '9') digits += c;
            EXPECT_EQ(std::to_string(std::llround(number(b, "ktnet.status.ts_bitrate"))), digits);
        } else {
            EXPECT_EQ(memo[4], " Input level (dBm): \tNo signal!");
            EXPECT_LT(number(b, "ktnet.status.level_dbm"), -70);
        }
    }
    // Requiring block 2 locked and the no-signal slot unlocked makes sure both branches above
    // actually ran.
    EXPECT_EQ(one(blocks.at(1), "ktnet.status.locked"), "1");
    EXPECT_EQ(one(blocks.at(session::kNoSignalSlot - 1), "ktnet.status.locked"), "0");

    // The level field filters: only block 4 of the whole reply is below -65 dBm.
    const QString hits = run({"-r", QString::fromStdString(kCapture), "-Y", "ktnet.status.level_dbm < -65", "-T",
                              "fields", "-e", "frame.number"});
    // trimmed drops the trailing newline, so exactly one frame number must be printed.
    EXPECT_EQ(hits.trimmed(), "10");
}

TEST_F(Dissector, LoadDataRecordsOfBothFamilies) {
    using namespace session;
    // Frame 13 is the Load Data request.
    const QJsonValue k = ktnet(13);
    EXPECT_EQ(one(k, "ktnet.load.text"), "_(S/S2 Demodulator pgm)_");
    EXPECT_EQ(values(k, "ktnet.record.family"), QStringList({"QPSK", "S2", "QPSK", "S2"}));
    EXPECT_EQ(values(k, "ktnet.record.mode"), QStringList({"7", "5", "4", "4"}));
    // The four record subtrees are in order, so records 0 and 1 are the first QPSK and S2 records.
    const QJsonArray records = k.toObject()["ktnet.record.channel_tree"].toArray();
    ASSERT_EQ(records.size(), 4);

    const QJsonValue qpsk = records.at(0);
    EXPECT_EQ(one(qpsk, "ktnet.record.store"), "1");
    EXPECT_EQ(one(qpsk, "ktnet.record.name"), kQpskRecordName);
    EXPECT_EQ(number(qpsk, "ktnet.record.if_mhz"), kQpskRecordIf);
    EXPECT_EQ(number(qpsk, "ktnet.record.symbol_rate_ks"), kQpskRecordSymbolRate);
    EXPECT_EQ(number(qpsk, "ktnet.record.lnb_mhz"), kQpskRecordLnb);
    EXPECT_EQ(number(qpsk, "ktnet.record.fec_setting"), kQpskRecordFec);
    EXPECT_EQ(one(qpsk, "ktnet.record.sr_register"), "0x500000");
    EXPECT_EQ(one(qpsk, "ktnet.record.stamp"), "2026-12-08 10:00:00");  // the virtual clock's start

    const QJsonValue s2 = records.at(1);
    EXPECT_EQ(one(s2, "ktnet.record.store"), "0");
    EXPECT_EQ(one(s2, "ktnet.record.name"), kS2RecordName);
    EXPECT_EQ(number(s2, "ktnet.record.input_mhz"), kS2RecordInput);
    EXPECT_EQ(number(s2, "ktnet.record.lnb_mhz"), kS2RecordLnb);
    EXPECT_EQ(number(s2, "ktnet.record.if_mhz"), kS2RecordIf);
    EXPECT_EQ(number(s2, "ktnet.record.symbol_rate_ks"), kS2RecordSymbolRate);
    EXPECT_EQ(one(s2, "ktnet.record.stamp"), "2026-12-08 10:00:00");
}

TEST_F(Dissector, OnlyTheShortStatusReplyIsMalformed) {
    // Every frame is checked both ways: frame 22 must carry the malformed-length field and no
    // other frame may. On a mismatch the frame's expert messages are printed.
    for (int frame = 1; frame <= packets_.size(); ++frame) {
        SCOPED_TRACE(frame);
        const QStringList experts = values(layers(frame), "_ws.expert.message");
        const bool malformed = values(layers(frame), "ktnet.malformed.length").size() > 0;
        EXPECT_EQ(malformed, frame == 22) << experts.join("; ").toStdString();
    }
    EXPECT_EQ(one(ktnet(22), "ktnet.reply"), "Status");
    // The short reply must raise exactly this one expert message, naming 1031 bytes received
    // against 1032 expected.
    EXPECT_EQ(values(layers(22), "_ws.expert.message"), QStringList({"Status reply of 1031 bytes; 1032 expected"}));
    // The three whole blocks are still decoded.
    EXPECT_EQ(values(ktnet(22), "ktnet.status.block").size(), 3);
}

// Every datagram of the session cut short at many lengths, and with its bytes after the magic inverted: each is
// decoded without a script error, and every cut request or reply is flagged.
TEST_F(Dissector, CutAndCorruptedDatagramsDecodeWithoutScriptErrors) {
    const std::vector<CapturedDatagram> session = recordSession();
    std::vector<CapturedDatagram> damaged;
    for (const CapturedDatagram& d : session) {
        // Each datagram is cut at every listed length shorter than itself; longer lengths would
        // not cut it. A 100-byte datagram, for example, gives eleven copies, of lengths 6 through
        // 33.
        for (std::size_t len : {6, 7, 8, 9, 12, 17, 20, 24, 31, 32, 33, 100, 281, 282, 600, 1000, 1031, 1041}) {
            if (len >= d.data.size()) continue;
            damaged.push_back(d);
            damaged.back().data.resize(len);
        }
    }
    // The cut copies come first in the file, so frames 1 to cut are exactly the ones that must be
    // flagged.
    const std::size_t cut = damaged.size();
    for (const CapturedDatagram& d : session) {
        damaged.push_back(d);
        // Inversion starts at index 6. A datagram of six bytes or fewer is added unchanged.
        for (std::size_t i = 6; i < d.data.size(); ++i) damaged.back().data[i] = static_cast<std::uint8_t>(~d.data[i]);
    }
    TempFolder dir;
    const std::string file = dir.file("damaged.pcap");
    const Bytes pcap = pcapOf(damaged);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pcap.data()),
                                                static_cast<std::streamsize>(pcap.size()));
    // -V prints every frame's full tree, so any script error text shows up in the output. -2
    // matches the two-pass run of the suite.
    const QString tree = run({"-2", "-r", QString::fromStdString(file), "-V"});
    EXPECT_FALSE(tree.contains("Lua Error")) << tree.toStdString().substr(0, 4000);
    EXPECT_FALSE(tree.contains("Dissector bug"));
    // The filter keeps cut frames that lack the malformed flag and prints their number, length and
    // Info column. Empty output therefore means every cut frame was flagged. The inverted frames
    // are not required to be flagged.
    const QString unflagged =
        run({"-2", "-r", QString::fromStdString(file), "-Y",
             QString("frame.number <= %1 && !ktnet.malformed.length").arg(cut), "-T", "fields", "-e", "frame.number",
             "-e", "frame.len", "-e", "_ws.col.Info"});
    EXPECT_TRUE(unflagged.isEmpty()) << unflagged.toStdString();
}

}  // namespace
}  // namespace vm::test
