// The control area, the comment bar and the menu of the main window.
#include "window/MainWindow.h"
#include "window/WindowBuilder.h"

#include <string>

namespace vm {
namespace {

// A lamp is a small panel that starts in the off colour.
Component& lamp(WindowBuilder& b, const char* name, Geometry g) {
    Component& c = b.add(name, Kind::Panel, g);
    c.setColour(colours::kLampOff);
    return c;
}

Component& label(WindowBuilder& b, const char* name, Geometry g, const char* text) {
    Component& c = b.add(name, Kind::Label, g);
    c.setText(text);
    return c;
}

}  // namespace

// Panel23 spans y 425 to 541, directly under the 425-high channel places. Components added inside
// a within call go under the named container, and coordinates are given within it.
void buildControlArea(WindowBuilder& b) {
    b.add("Panel23", Kind::Panel, {0, 425, 792, 116}).setColour(colours::kControlArea);
    b.within("Panel23", [&] {
        b.add("GroupBox1", Kind::GroupBox, {4, 2, 300, 110}).setText("  KT-Net Connection  ");
        b.within("GroupBox1", [&] {
            // The check box starts checked, and the free address edit starts hidden. Label37 shows
            // an address ending in the up-down's starting 101.
            Component& cb = b.add("CheckBox1", Kind::CheckBox, {8, 18, 150, 18});
            cb.setText("Use KT-Net (10.123.13.x)");
            cb.setChecked(true);
            Component& e = b.add("Edit5", Kind::Edit, {72, 16, 118, 21});
            e.setText("192.168.1.101");
            e.setVisible(false);
            e.setColour(colours::kField);
            Component& ud = b.add("UpDown1", Kind::UpDown, {196, 16, 40, 21});
            ud.horizontal = true;
            // The 0 to 255 range covers one address byte. The start position 101 matches the
            // address shown in Label37.
            ud.setRange(0, 255);
            ud.setPosition(101);
            label(b, "Label37", {8, 40, 228, 16}, "IP Address:   10.123.13.101");
            label(b, "Label38", {8, 58, 228, 16}, "Name:");
            label(b, "Label39", {8, 74, 228, 16}, "Type:");
            label(b, "Label40", {8, 90, 228, 16}, "Serial Number:");
            b.add("Button9", Kind::Button, {240, 58, 54, 44}).setText("Query");
        });
        b.add("GroupBox2", Kind::GroupBox, {308, 2, 300, 110}).setText("  General Controls  ");
        b.within("GroupBox2", [&] {
            label(b, "Label43", {8, 18, 168, 16}, "KT-Net Controller:");
            lamp(b, "Panel25", {180, 19, 14, 14});
            b.add("Button11", Kind::Button, {202, 14, 92, 22}).setText("Reset");
            b.add("Button5", Kind::Button, {202, 40, 92, 22}).setText("Do not Send TS");
            Component& l42 = label(b, "Label42", {8, 56, 190, 30}, "Output Selector");
            l42.wordWrap = true;
            // SpeedButton13 to SpeedButton16 are 48 pixels apart and captioned Out 1 to Out 4.
            // They share group index 3 under GroupBox2, so checking one unchecks the others.
            // allowAllUp lets a click on the down one release it, leaving none selected.
            for (int i = 0; i < 4; ++i) {
                Component& out = b.add("SpeedButton" + std::to_string(13 + i), Kind::SpeedButton,
                                       {8 + i * 48, 80, 46, 24});
                out.setText("Out  " + std::to_string(i + 1));
                out.setGroupIndex(3);
                out.setAllowAllUp(true);
            }
            // With no group index, Store acts as a plain push button under userClick.
            b.add("SpeedButton17", Kind::SpeedButton, {202, 80, 92, 24}).setText("Store");
        });
        b.add("GroupBox3", Kind::GroupBox, {612, 2, 176, 110}).setText("  Device Monitoring / Programming  ");
        b.within("GroupBox3", [&] {
            // Both radio buttons have GroupBox3 as parent, so checking one unchecks the other.
            // Single starts checked.
            b.add("RadioButton1", Kind::RadioButton, {8, 20, 160, 18}).setText("Repetition Time 2 sec");
            Component& single = b.add("RadioButton2", Kind::RadioButton, {8, 40, 120, 18});
            single.setText("Single");
            single.setChecked(true);
            lamp(b, "Panel24", {150, 42, 14, 14});
            b.add("Button10", Kind::Button, {8, 64, 160, 36}).setText("Read from Device");
        });
    });
    // The comment bar takes the last 24 pixels: 541 + 24 = 565, the client height.
    b.add("Panel2", Kind::Panel, {0, 541, 792, 24}).setColour(colours::kCommentBar);
    b.within("Panel2", [&] { label(b, "Label41", {8, 4, 776, 16}, "Comment:"); });
}

// Describes the menu as data. Each top entry becomes a Menu under MainMenu1, and each of its
// entries a MenuItem under that Menu. The initial check marks select the DVB-S2 view and English.
void buildMenu(WindowBuilder& b) {
    struct Entry {
        const char* name;
        const char* caption;
        bool checked;
    };
    struct Top {
        const char* name;
        const char* caption;
        std::vector<Entry> entries;
    };
    const std::vector<Top> menu = {
        {"File1", "File     ",
         {{"LoadSettingsfrom1", "Load Settings from ...", false},
          {"SaveSettingsas1", "Save Settings as ...", false},
          {"N2", "-", false},
          {"SaveSettingsandExit1", "Save Settings and Exit", false},
          {"Exit1", "Exit", false}}},
        {"View1", "View     ", {{"DVBS1", "QPSK (DVB-S)", false}, {"DVBS2", "DVB - S2 (S and S2)", true}}},
        {"StreamerSettings1", "Streamer Settings     ",
         {{"TQ3520GigabitEthernetController1", "TQ-3520 Gigabit Ethernet Controller", false},
          {"TQ3380ASIIPASIConverterController1", "TQ-3380 ASI-IP-ASI Converter Controller", false}}},
        {"SAnalyzer1", "TS Analyzer     ",
         {{"TQ3210BTSAnalyzer1", "TQ-3210B TS Analyzer", false},
          {"VLCMediaPlayer1", "VLC Media Player", false},
          {"SReaderLite1", "TS Reader Lite", false},
          {"Wireshark1", "Wireshark", false}}},
        {"Help1", "Help     ",
         {{"English1", "English", true}, {"Magyar1", "Magyar", false}, {"N1", "-", false}, {"TQ34602", "TQ-3460", false}}},
        {"About1", "About     ", {{"TQ34601", "TQ-3460", false}, {"DravelonixLtd1", "Dravelonix Ltd.", false}}},
    };
    // Menus and menu items get an empty geometry.
    b.add("MainMenu1", Kind::Menu, {});
    b.within("MainMenu1", [&] {
        for (const Top& top : menu) {
            b.add(top.name, Kind::Menu, {}).setText(top.caption);
            b.within(top.name, [&] {
                for (const Entry& e : top.entries) {
                    Component& item = b.add(e.name, Kind::MenuItem, {});
                    item.setText(e.caption);
                    item.setChecked(e.checked);
                    // Only a caption exactly equal to "-" marks a separator, as for N1 and N2.
                    item.separator = std::string(e.caption) == "-";
                }
            });
        }
    });
}

void buildAboutBox(ComponentModel& model) {
    // The About window is hidden at 330 by 236. Its component names carry the "AboutBox." prefix,
    // so they cannot clash with main window names such as Label5. MainWindow::about prepends the
    // same prefix.
    Component& w = model.add("AboutBox", Kind::Window, "");
    w.setText("About");
    w.setVisible(false);
    w.setGeometry({0, 0, 330, 236});
    WindowBuilder b(model, "AboutBox");
    b.add("AboutBox.Panel1", Kind::Panel, {8, 8, 314, 180}).setColour(colours::kAboutPanel);
    b.within("AboutBox.Panel1", [&] {
        b.add("AboutBox.ProgramIcon", Kind::Image, {10, 10, 32, 32});
        label(b, "AboutBox.ProductName", {56, 10, 250, 16}, "Product Name :      Velmaren");
        label(b, "AboutBox.Label6", {56, 28, 250, 16}, "Type:                      TQ-3460");
        label(b, "AboutBox.Version", {56, 46, 250, 16}, "Version Number :    1.04");
        label(b, "AboutBox.Label5", {10, 76, 296, 16}, "KT-Net Controller: ");
        // Label1 to Label4 step 20 pixels below Label5 at 76, so Label1 sits at 96 and Label4 at
        // 156. The c_str pointers refer to temporaries that last until label returns.
        for (int i = 1; i <= 4; ++i)
            label(b, ("AboutBox.Label" + std::to_string(i)).c_str(), {10, 76 + i * 20, 296, 16},
                  ("Demodulator - " + std::to_string(i) + ":").c_str());
    });
    Component& ok = b.add("AboutBox.OKButton", Kind::Button, {128, 198, 75, 27});
    ok.setText("OK");
    ok.isDefault = true;
}

}  // namespace vm
