#pragma once
// The dashboard and money scenes of "Main" (and the kind picker of "Second") and their segues.
// Registered after every other subsystem's, so that the home tab replaces its placeholder and
// a way on whose screen nobody has registered yet gets a titled stand-in.
namespace FinanceScenes {

inline constexpr const char* kHome = "tab_home";
inline constexpr const char* kStatistics = "biao";
inline constexpr const char* kCustomFind = "customFind";
inline constexpr const char* kKindPicker = "BaoBiaoType"; // of "Second"
inline constexpr const char* kIncome = "myincome";
inline constexpr const char* kRecords = "spaccount";
inline constexpr const char* kDetails = "tixianD";
inline constexpr const char* kAccount = "account";
inline constexpr const char* kCardList = "mycardlist";
inline constexpr const char* kBindCard = "bindCard";
inline constexpr const char* kSetPayPassword = "setPayPassWord";
inline constexpr const char* kFixPayPassword = "fixPayPassWord";
inline constexpr const char* kWithdraw = "spapply";
inline constexpr const char* kRecharge = "chongzhi";

void registerScenes();
} // namespace FinanceScenes
