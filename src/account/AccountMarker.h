#pragma once
// The marker beside the seller's number on the My page and the personal-info screen: shown while
// the profile's mobile number or login name is null or the empty string (an absent value, before
// the profile has arrived, does not count).
bool accountMarkerShown();
