#pragma once
// The scenes of the message centre, the conversations, feedback and customer service in the
// storyboard "Main", with the segues that leave them and the relations hub's "khmsgVC" that
// leads to kMsgKeHu. The My page's "yijian" and "tokefu" lead to kOpinion and kKeFu.
class Storyboard;

namespace MessageScenes {

inline constexpr const char* kMessage = "message";           // MessageViewController
inline constexpr const char* kMsgKeHu = "msgkehuVC";         // MsgKeHuViewController, takes "kehu"
inline constexpr const char* kMsgWeiShang = "msgweishangVC"; // MsgWeiShangViewController
inline constexpr const char* kOpinion = "opinion";           // OpinionViewController
inline constexpr const char* kKeFu = "kefu";                 // KeFuViewController

// Where the message list's notices lead: a list screen and the account overview.
inline constexpr const char* kOrderListScene = "orderList";
inline constexpr const char* kAccountScene = "myincome";
// The relations hub, whose customer rows lead to the conversation.
inline constexpr const char* kContactsScene = "tab_contacts";

// Registers the scenes and their segues in `storyboard` ("Main" when null), and stand-ins
// for the customer and order detail where those screens are not registered yet.
void registerScenes(Storyboard* storyboard = nullptr);

} // namespace MessageScenes
