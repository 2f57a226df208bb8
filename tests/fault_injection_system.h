#pragma once
// A System that fails where a test asks it to. Every call goes on to the system it wraps
// (the operating system, unless another is given), so what the test does not break
// behaves as it would for a user: a write that fails drops the real replacement, whose
// temporary must then go. The faults: reads that give a few bytes at a time or fail, a
// change made to the input after its first read, a write that fails once some bytes have
// gone, a commit (the rename into place) that fails, and a clock that reads what the
// test sets.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/system.h"

namespace velmora::testing {

// The reasons the system would give.
constexpr char kNoSpace[] = "No space left on device";
constexpr char kInputOutputError[] = "Input/output error";

class FaultInjectionSystem : public System {
public:
    FaultInjectionSystem() : m_base(m_operatingSystem) {}
    explicit FaultInjectionSystem(System& base) : m_base(base) {}
    FaultInjectionSystem(const FaultInjectionSystem&) = delete;
    FaultInjectionSystem& operator=(const FaultInjectionSystem&) = delete;

    // Every read gives at most this many bytes.
    std::size_t readsAtMost = std::numeric_limits<std::size_t>::max();
    // Every read fails with this reason.
    std::optional<std::string> readFailure;
    // Runs once, right after the first read of an input (to change the file meanwhile).
    std::function<void()> afterFirstRead;
    // An output fails with `writeFailure` once this many bytes have gone to it.
    std::optional<std::size_t> writeFailsAfter;
    std::string writeFailure = kNoSpace;
    // An output's commit fails with this reason, and its replacement is dropped.
    std::optional<std::string> commitFailure;
    // What the clock reads.
    UtcInstant now{};

    std::unique_ptr<InputFile> OpenInput(const std::string& path) override {
        return std::make_unique<Input>(*this, m_base.OpenInput(path), "'" + path + "'");
    }
    std::unique_ptr<InputFile> OpenRegularInput(const std::string& path) override {
        return std::make_unique<Input>(*this, m_base.OpenRegularInput(path), "'" + path + "'");
    }
    std::unique_ptr<InputFile> StandardInput() override {
        return std::make_unique<Input>(*this, m_base.StandardInput(), "standard input");
    }
    std::optional<FileIdentity> Identify(const std::string& path) override { return m_base.Identify(path); }
    std::unique_ptr<OutputFile> OpenOutput(const std::string& path) override {
        return std::make_unique<Output>(*this, m_base.OpenOutput(path));
    }
    std::unique_ptr<OutputFile> StandardOutput() override {
        return std::make_unique<Output>(*this, m_base.StandardOutput());
    }
    UtcInstant Now() override { return now; }

private:
    class Input : public InputFile {
    public:
        Input(FaultInjectionSystem& faults, std::unique_ptr<InputFile> inner, std::string name)
            : m_faults(faults), m_inner(std::move(inner)), m_name(std::move(name)) {}
        std::size_t Read(char* buffer, std::size_t capacity) override {
            if (m_faults.readFailure) {
                throw FileError("cannot read " + m_name + ": " + *m_faults.readFailure, *m_faults.readFailure);
            }
            const std::size_t count = m_inner->Read(buffer, std::min(capacity, m_faults.readsAtMost));
            if (!std::exchange(m_readOnce, true) && m_faults.afterFirstRead) m_faults.afterFirstRead();
            return count;
        }
        std::optional<FileIdentity> Identity() const override { return m_inner->Identity(); }

    private:
        FaultInjectionSystem& m_faults;
        std::unique_ptr<InputFile> m_inner;
        std::string m_name;
        bool m_readOnce = false;
    };

    class Output : public OutputFile {
    public:
        Output(FaultInjectionSystem& faults, std::unique_ptr<OutputFile> inner)
            : OutputFile(inner->Name()), m_faults(faults), m_inner(std::move(inner)) {}
        std::optional<FileIdentity> WrittenInPlace() const override { return m_inner->WrittenInPlace(); }

    protected:
        void Send(std::string_view bytes) override {
            if (m_faults.writeFailsAfter && m_sent + bytes.size() > *m_faults.writeFailsAfter) {
                m_inner->Write(bytes.substr(0, *m_faults.writeFailsAfter - std::min(m_sent, *m_faults.writeFailsAfter)));
                Fail(m_faults.writeFailure);
            }
            m_inner->Write(bytes);
            m_sent += bytes.size();
        }
        void Finish() override {
            if (m_faults.commitFailure) Fail(*m_faults.commitFailure);
            m_inner->Commit();
        }

    private:
        [[noreturn]] void Fail(const std::string& reason) const {
            throw FileError("cannot write " + Name() + ": " + reason, reason);
        }

        FaultInjectionSystem& m_faults;
        std::unique_ptr<OutputFile> m_inner;
        std::size_t m_sent = 0;
    };

    OperatingSystem m_operatingSystem;
    System& m_base;
};

}  // namespace velmora::testing
