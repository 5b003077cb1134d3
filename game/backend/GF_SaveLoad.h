#pragma once
// The credential file "SavedGame.json" in the data folder: the pretty-printed
// JSON {"Username", "Password", "hashOfSaveData"}, every UTF-16 unit XOR-ed
// with `key`, written as UTF-8. The scramble only hides the text from a casual
// look; the password itself is sealed by the device key store. A file whose
// password is still in the older plain form is read, and written again in the
// sealed form after the next successful login.
#include <string>

class SaveData;

class GF_SaveLoad {
public:
    static constexpr int key = 0x5D;  // the scramble constant (8 bits)

    // Writes SaveData::Current(); refuses (false) a record without a complete
    // pair, so a stored login is never replaced by an empty or partial one.
    static bool SaveProgress();
    // Reads the file into SaveData::Current() and starts the user-name login
    // with it. False when there is no file or it cannot be read.
    static bool LoadProgress();
    static void DeleteProgress();
    static bool CheckIfFileExists();
    static std::string EncryptDecrypt(const std::string& text);
    static std::string HashGenerator(const std::string& text);
    static std::string GetSavePath();
    static SaveData SaveObjectCreator();

    // Whether the file read last still held the password in the plain form.
    static bool loadedLegacyForm();
    // Reads the file without starting a login (false when absent or unreadable).
    static bool readFileInto(SaveData& record, bool* legacy = nullptr);

private:
    static bool legacy_;
};
