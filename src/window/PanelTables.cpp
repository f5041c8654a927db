/*
 * Holds the component names of each of the four QPSK and four S2 channel panels. The panel
 * builders add components under these names, and resolvePanel looks them up again by the same
 * names. Entries bind to PanelNames fields by position, so each row must follow that struct's
 * field order: panel, title, name edit, memo, signal label, gauge, gauge frame, and so on down to
 * store. A nullptr marks a role the family lacks, and resolvePanel turns it into a null pointer.
 */
#include "window/PanelTables.h"

namespace vm {

// clang-format off
const std::array<PanelNames, 4> kQpskPanels = {{
    {"Panel3", "Label1", "Edit1", "Memo1", "Label5", "Gauge1", "Panel4", "Label6", "Panel5", "Label7", "Panel6",
     "Label8", "Label9", "ComboBox1", "Label10", "ComboBox2", "Label11", "ComboBox3", "Label12", "ComboBox4",
     "CheckBox2", "CheckBox6", nullptr, nullptr, nullptr, nullptr,
     "SpeedButton18", "SpeedButton19", "Panel1", "SpeedButton1", "SpeedButton2", "SpeedButton3"},
    {"Panel8", "Label2", "Edit2", "Memo2", "Label13", "Gauge2", "Panel9", "Label14", "Panel10", "Label15", "Panel11",
     "Label16", "Label17", "ComboBox5", "Label18", "ComboBox6", "Label19", "ComboBox7", "Label20", "ComboBox8",
     "CheckBox3", "CheckBox7", nullptr, nullptr, nullptr, nullptr,
     "SpeedButton20", "SpeedButton21", "Panel7", "SpeedButton4", "SpeedButton5", "SpeedButton6"},
    {"Panel13", "Label3", "Edit3", "Memo3", "Label21", "Gauge3", "Panel14", "Label22", "Panel15", "Label23", "Panel16",
     "Label24", "Label25", "ComboBox9", "Label26", "ComboBox10", "Label27", "ComboBox11", "Label28", "ComboBox12",
     "CheckBox4", "CheckBox8", nullptr, nullptr, nullptr, nullptr,
     "SpeedButton22", "SpeedButton23", "Panel12", "SpeedButton7", "SpeedButton8", "SpeedButton9"},
    {"Panel18", "Label4", "Edit4", "Memo4", "Label29", "Gauge4", "Panel19", "Label30", "Panel20", "Label31", "Panel21",
     "Label32", "Label33", "ComboBox13", "Label34", "ComboBox14", "Label35", "ComboBox15", "Label36", "ComboBox16",
     "CheckBox5", "CheckBox9", nullptr, nullptr, nullptr, nullptr,
     "SpeedButton24", "SpeedButton25", "Panel17", "SpeedButton10", "SpeedButton11", "SpeedButton12"},
}};

// The S2 rows leave the second indicator, IF label, FEC row and AFC empty, and fill the auto
// search and clock roles. Names do not follow a fixed pattern across channels: channel 2's
// read-only button is SpeedButton34 and its programming button SpeedButton33. Each name therefore
// has to be read from its position.
const std::array<PanelNames, 4> kS2Panels = {{
    {"Panel22", "Label45", "Edit9", "Memo5", "Label61", "Gauge5", "Panel29", "Label53", "Panel33", nullptr, nullptr,
     nullptr, "Label63", "ComboBox17", "Label44", "ComboBox21", "Label67", "ComboBox22", nullptr, nullptr,
     nullptr, "CheckBox10", "CheckBox15", "GroupBox4", "RadioButton3", "RadioButton4",
     "SpeedButton26", "SpeedButton27", "Panel37", "SpeedButton28", "SpeedButton29", "SpeedButton30"},
    {"Panel26", "Label46", "Edit6", "Memo6", "Label50", "Gauge6", "Panel30", "Label54", "Panel34", nullptr, nullptr,
     nullptr, "Label64", "ComboBox18", "Label72", "ComboBox25", "Label71", "ComboBox26", nullptr, nullptr,
     nullptr, "CheckBox11", "CheckBox16", "GroupBox5", "RadioButton6", "RadioButton7",
     "SpeedButton31", "SpeedButton32", "Panel39", "SpeedButton34", "SpeedButton33", "SpeedButton35"},
    {"Panel27", "Label47", "Edit7", "Memo7", "Label52", "Gauge7", "Panel31", "Label55", "Panel35", nullptr, nullptr,
     nullptr, "Label65", "ComboBox19", "Label77", "ComboBox29", "Label76", "ComboBox30", nullptr, nullptr,
     nullptr, "CheckBox12", "CheckBox17", "GroupBox6", "RadioButton8", "RadioButton9",
     "SpeedButton36", "SpeedButton39", "Panel41", "SpeedButton37", "SpeedButton38", "SpeedButton40"},
    {"Panel28", "Label48", "Edit8", "Memo8", "Label60", "Gauge8", "Panel32", "Label56", "Panel36", nullptr, nullptr,
     nullptr, "Label66", "ComboBox20", "Label82", "ComboBox33", "Label81", "ComboBox34", nullptr, nullptr,
     nullptr, "CheckBox13", "CheckBox18", "GroupBox7", "RadioButton10", "RadioButton11",
     "SpeedButton41", "SpeedButton42", "Panel43", "SpeedButton43", "SpeedButton44", "SpeedButton45"},
}};
// clang-format on

}  // namespace vm
