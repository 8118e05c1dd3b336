object ControlsTestForm: TControlsTestForm
  Left = 120
  Top = 90
  AutoScroll = False
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Controls test'
  ClientHeight = 220
  ClientWidth = 320
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  object Outer: TTestBox
    Left = 8
    Top = 8
    Width = 200
    Height = 120
    Caption = 'Outer'
    Color = 16777215
    Items = <
      item
        Caption = 'One'
      end
      item
        Caption = 'Two'
      end>
    TabOrder = 0
    Glyph = {
      0001FF7F}
    object Inner: TTestBox
      Left = 20
      Top = 40
      Width = 100
      Height = 50
      Caption = 'Inner'
      TabOrder = 0
      OnClick = InnerClick
    end
  end
  object MainMenu1: TMainMenu
    object About1: TMenuItem
      Caption = 'About'
      OnClick = About1Click
    end
  end
end
