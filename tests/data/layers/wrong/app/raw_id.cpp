// A message box asked for by numbers where resources/ has names for them.
void Collided(Host& host) {
    host.MessageBox(189, std::string(LoadString(191)), MsgIcon::Information, MsgButtons::OkCancel);
}
