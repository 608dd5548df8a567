#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class MessageBoxes;
class SerialPort;

enum class TCPort : std::uint8_t { COM1, COM2, COM3, COM4, COM5, COM6 };
enum class TDMethod : std::uint8_t { dmTone, dmPulse };

// "COM1" to "COM6": the port as the user knows it, whatever device it is.
QString PortName(TCPort port);

// The device path a port stands for, asked at every attempt to open it, so
// that a changed setting takes effect at the next dial.
using PortDevices = std::function<std::string(TCPort)>;

// Dials one number through a modem with AT commands: asks before dialling,
// tells the user to pick up the receiver, hangs the modem up once the user
// says the call is under way. It only sends; it never reads the modem's
// replies. Numbers and commands are the stored Windows-1252 bytes.
class TTelefon : public QObject {
  Q_OBJECT
 public:
  TTelefon(SerialPort& serial, MessageBoxes& boxes, PortDevices devices, QObject* owner = nullptr);
  // Releases a port a completed dial left open.
  ~TTelefon() override;

  TCPort CPort = TCPort::COM2;
  std::string InitStr;  // sent before dialling unless empty
  TDMethod DMethod = TDMethod::dmTone;
  std::string TelNumber = "123456";

  // The whole dialogue with the user. After a completed dial the port stays
  // open until the next Dial or the end of this object.
  void Dial();
  // Closes any port still open, then opens CPort's device, asking the user
  // to retry while that fails. False when the user gave up.
  bool OpenPort();
  void ClosePort();
  // The text's bytes as they are, no terminator added; false unless all of
  // them went out.
  bool SendCommand(const std::string& text);

 private:
  void ShowError(const QString& text);

  SerialPort& serial_;
  MessageBoxes& boxes_;
  PortDevices devices_;
  bool portOpen_ = false;
};
