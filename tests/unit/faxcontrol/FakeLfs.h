#pragma once
// A stand-in for the fax library, installed as the control's source of exports: it records every
// call with its arguments and fails the call named in failAt with keptError.

#include <LfsLibrary.h>
#include <lfsclnt.h>

#include <set>
#include <string>
#include <vector>

struct FakeLfsState
{
    std::vector<std::string> calls; // export names in call order
    std::string failAt;             // export that returns 0
    int32_t keptError = 1234;       // what LFSGetLastError reports after a failure
    std::set<std::string> missing;  // exports that cannot be resolved
    int32_t handle = 77;
    int32_t job = 4321;
    int32_t status = 11;

    // Arguments seen.
    std::string server, owner, jobType;
    std::vector<std::string> jobInfo; // delivery, sender, type, recipient, description
    bool jobInfoOtherFieldsZero = false;
    LfsCover cover{};
    std::string coverText;
    std::string extension, data, path, description;
    int32_t length = -1, reserved = -1, action = -1, statusJob = -1;
    int32_t lastError = 0;
};

FakeLfsState &fakeLfs();

class FakeLfsEntryPoints : public faxlib::LfsEntryPoints
{
public:
    FakeLfsEntryPoints();
    ~FakeLfsEntryPoints() override;
    void *resolve(const char *name, faxlib::LoadFailure &failure) override;
};
